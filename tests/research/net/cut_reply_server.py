#!/usr/bin/env python3
"""A server on 127.0.0.1 in a process of its own: it reads each request, body included, answers
200 and closes the connection at once after the last byte it sends, so that the close races the
reply's last bytes in the client. The path says how the reply ends:
  /chunked-cut   chunked, closed before its last chunk     /chunked-whole  chunked, whole
  /length-cut    short of its Content-Length                /length-whole   with its length, whole
Prints "port N" once listening. Stops by itself when its standard input closes, or after two
minutes."""

import os
import socket
import sys
import threading
import time

LIMIT_SECONDS = 120
BODY = b"<html><body>" + b"<p>alpha tool, beta rake</p>" * 700 + b"</body></html>"


def read_request(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        more = connection.recv(65536)
        if not more:
            return None
        data += more
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        more = connection.recv(65536)
        if not more:
            return None
        body += more
    return head.split(b" ")[1]


def reply_for(path):
    head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
    chunk = b"%x\r\n%s\r\n" % (len(BODY), BODY)
    if path.startswith(b"/chunked-cut"):
        return head + b"Transfer-Encoding: chunked\r\n\r\n" + chunk
    if path.startswith(b"/chunked-whole"):
        return head + b"Transfer-Encoding: chunked\r\n\r\n" + chunk + b"0\r\n\r\n"
    if path.startswith(b"/length-cut"):
        return head + b"Content-Length: %d\r\n\r\n" % (len(BODY) + 1000) + BODY
    return head + b"Content-Length: %d\r\n\r\n" % len(BODY) + BODY


def serve(connection):
    try:
        path = read_request(connection)
        if path is not None:
            connection.sendall(reply_for(path))
    except OSError:
        pass
    connection.close()


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print("port %d" % listener.getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    listener.settimeout(1.0)
    started = time.monotonic()
    while time.monotonic() - started < LIMIT_SECONDS:
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            continue
        connection.settimeout(None)
        threading.Thread(target=serve, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
