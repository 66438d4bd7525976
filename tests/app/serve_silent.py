#!/usr/bin/env python3
"""A server on 127.0.0.1 that takes every connection and never answers it, for the time-out of
a crawl to end the request; prints the port it got, then holds the connections until it is
killed.   serve_silent.py [--trickle]

With --trickle it sends the start of an HTTP answer one byte a second instead, a header that
never ends."""
import socket
import sys
import threading
import time

HEADER_START = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Slow: " + b"x" * 4096


def trickle(connection):
    try:
        for byte in HEADER_START:
            connection.sendall(bytes([byte]))
            time.sleep(1)
    except OSError:
        pass  # the client gave up


def main():
    trickling = "--trickle" in sys.argv[1:]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open, unanswered
        if trickling:
            threading.Thread(target=trickle, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
