"""What the test servers that run in a process of their own share: reading a request, and a
listener on 127.0.0.1 that prints "port N" once listening and stops by itself when its standard
input closes, or after two minutes."""

import os
import socket
import sys
import threading
import time

LIMIT_SECONDS = 120


def read_request(connection):
    """Reads a request, body included; answers its path, or None when the client went first."""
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


def serve_forever(serve, backlog=64):
    """Hands each connection to serve on a thread of its own."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(backlog)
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
