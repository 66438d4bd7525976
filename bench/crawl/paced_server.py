#!/usr/bin/env python3
"""A static web server on 127.0.0.1 that sends every response at a fixed rate, as a distant
server would: an 8 KB page at 80 KB/s takes 100 ms however many are in flight.

  paced_server.py SITE_DIR RATE_BYTES_PER_SECOND ACCESS_LOG

Prints the port it listens on, then serves until it is killed. HTTP/1.1 with keep-alive; GET
and HEAD of files under SITE_DIR ("/" is index.html); anything else is a 404. Every response is
logged as "STATUS METHOD URI BYTES", like the benchmark's nginx log.
"""
import asyncio
import os
import sys
import time
from urllib.parse import unquote, urlsplit

CHUNK = 1024
TYPES = {".html": "text/html", ".htm": "text/html", ".txt": "text/plain", ".jpg": "image/jpeg"}


class Server:
    def __init__(self, root, rate, log_path):
        self.root = os.path.realpath(root)
        self.rate = rate
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")

    def resolve(self, target):
        path = unquote(urlsplit(target).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    async def send_paced(self, writer, data):
        # One chunk every CHUNK / rate seconds, measured from the start so that delays do not add
        # up: the whole response takes len(data) / rate seconds.
        start = time.monotonic()
        for offset in range(0, len(data), CHUNK):
            due = start + offset / self.rate
            delay = due - time.monotonic()
            if delay > 0:
                await asyncio.sleep(delay)
            writer.write(data[offset:offset + CHUNK])
            await writer.drain()
        remaining = start + len(data) / self.rate - time.monotonic()
        if remaining > 0:
            await asyncio.sleep(remaining)

    async def handle(self, reader, writer):
        try:
            while True:
                request = await reader.readuntil(b"\r\n\r\n")
                lines = request.decode("latin-1").split("\r\n")
                method, target, _ = (lines[0].split(" ") + ["", "", ""])[:3]
                headers = {k.strip().lower(): v.strip() for k, _, v in
                           (line.partition(":") for line in lines[1:] if line)}
                path = self.resolve(target) if method in ("GET", "HEAD") else None
                if path is None:
                    status, body, kind = 404, b"<html><body>Not found</body></html>", "text/html"
                else:
                    with open(path, "rb") as f:
                        body = f.read()
                    status, kind = 200, TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
                head = (f"HTTP/1.1 {status} {'OK' if status == 200 else 'Not Found'}\r\n"
                        f"Content-Type: {kind}\r\nContent-Length: {len(body)}\r\n\r\n").encode()
                await self.send_paced(writer, head + (body if method == "GET" else b""))
                self.log.write(f"{status} {method} {target} {len(body)}\n")
                if headers.get("connection", "").lower() == "close":
                    break
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            writer.close()


async def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    server = Server(sys.argv[1], float(sys.argv[2]), sys.argv[3])
    listener = await asyncio.start_server(server.handle, "127.0.0.1", 0, backlog=256)
    print(listener.sockets[0].getsockname()[1], flush=True)
    async with listener:
        await listener.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
