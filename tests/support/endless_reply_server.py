#!/usr/bin/env python3
"""A server on 127.0.0.1 in a process of its own: it reads each request and answers 200 with a
body that has no length and no end, sent as fast as the client takes it, until the client lets
go. Prints "port N" once listening, then "closed BYTES" for each connection as it ends. Stops by
itself when its standard input closes, or after two minutes."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testlib"))
from process_server import LIMIT_SECONDS, read_request, serve_forever  # noqa: E402

PIECE = b"x" * 65536


def serve(connection):
    if read_request(connection) is None:
        connection.close()
        return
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
    serve_forever(serve, backlog=8)


if __name__ == "__main__":
    main()
