#!/usr/bin/env python3
"""A server on 127.0.0.1 in a process of its own: it reads each request, body included, answers
200 and closes the connection at once after the last byte it sends, so that the close races the
reply's last bytes in the client. The path says how the reply ends:
  /chunked-cut   chunked, closed before its last chunk     /chunked-whole  chunked, whole
  /length-cut    short of its Content-Length                /length-whole   with its length, whole
Prints "port N" once listening. Stops by itself when its standard input closes, or after two
minutes."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testlib"))
from process_server import read_request, serve_forever  # noqa: E402

BODY = b"<html><body>" + b"<p>alpha tool, beta rake</p>" * 700 + b"</body></html>"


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
    serve_forever(serve)


if __name__ == "__main__":
    main()
