#!/usr/bin/env python3
"""A test HTTP server on 127.0.0.1 (port 0): writes its port to the file "port" in the current
folder, appends the bytes of every request it reads to "requests.log", and answers by path
with exact response bytes (see ROUTES). It runs until it is ended."""
import hashlib
import os
import socket
import sys
import threading
import time


def send(conn, *parts, pause=0.0):
    for i, part in enumerate(parts):
        if i and pause:
            time.sleep(pause)
        conn.sendall(part)


def body_of(n):
    # Deterministic bytes without NUL, written in large pieces.
    block = bytes((i * 7 + 1) % 255 + 1 for i in range(65536))
    return block * (n // len(block)) + block[: n % len(block)]


def big(conn, n):
    data = body_of(n)
    with open("body.md5", "w") as f:
        f.write(hashlib.md5(data).hexdigest())
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % n)
    view = memoryview(data)
    for i in range(0, n, 1 << 20):
        conn.sendall(view[i:i + (1 << 20)])


def trickle(conn):
    conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
    for _ in range(6):
        time.sleep(0.5)
        conn.sendall(b"x")


ROUTES = {
    "/e": lambda c: send(c, b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
    "/chunked": lambda c: send(c, b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab",
                               b"cd\r\n5\r\nefghi\r\n0\r\n\r\n", pause=0.3),
    "/404": lambda c: send(c, b"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"),
    "/r": lambda c: send(c, b"HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 0\r\n\r\n"),
    "/short": lambda c: send(c, b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"),
    "/chunkcut": lambda c: send(c, b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n"),
    "/close10": lambda c: send(c, b"HTTP/1.0 200 OK\r\n\r\nuntil the end"),
    "/nul": lambda c: send(c, b"HTTP/1.0 200 OK\r\n\r\nab\0cd", b"ef", pause=0.2),
    "/silent": lambda c: time.sleep(5),
    "/trickle": trickle,
    "/empty": lambda c: None,
    "/longheader": lambda c: send(c, b"HTTP/1.1 200 OK\r\nX: " + b"a" * (1 << 20) + b"\r\n\r\n"),
    "/noend": lambda c: send(c, b"HTTP/1.1 200 OK\r\nX: a\r\nY: b\r\n"),
    "/hugechunk": lambda c: send(c, b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nab"),
    "/hugelength": lambda c: send(c, b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nab"),
}


def serve(conn, lock):
    with conn:
        data = b""
        while b"\r\n\r\n" not in data:
            piece = conn.recv(65536)
            if not piece:
                break
            data += piece
        with lock, open("requests.log", "ab") as log:
            log.write(data)
        try:
            target = data.split(b" ")[1].decode("latin-1")
        except IndexError:
            return
        path = target.split("?")[0]
        if path.startswith("/big"):
            big(conn, int(target.split("?")[1]))
            return
        try:
            ROUTES.get(path, ROUTES["/e"])(conn)
        except OSError:
            pass


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open("port.tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename("port.tmp", "port")
    lock = threading.Lock()
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, lock), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
