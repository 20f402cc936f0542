#!/usr/bin/env python3
"""A server on 127.0.0.1 in a process of its own: it reads each request and answers 200 with a
body that has no length and no end, sent as fast as the client takes it, until the client lets
go. Prints "port N" once listening, then "closed BYTES" for each connection as it ends. Stops by
itself when its standard input closes, or after two minutes."""

import os
import socket
import sys
import threading
import time

LIMIT_SECONDS = 120
PIECE = b"x" * 65536


def serve(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        more = connection.recv(65536)
        if not more:
            return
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
            break
        body += more
    sent = 0
    started = time.monotonic()
    try:
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n")
        while time.monotonic() - started < LIMIT_SECONDS:
            sent += connection.send(PIECE)
    except OSError:
        pass
    connection.close()
    print("closed %d" % sent, flush=True)


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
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
