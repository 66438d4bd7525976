#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the command-line tests; prints the port it got, then serves
until it is killed.   serve_folder.py FOLDER [--log FILE] [--hold SECONDS]

With --log, the path of every request is appended to FILE, one per line, before it is answered.
With --hold, every answer waits that long, as a distant server's would.

The path /stall.html is not a file: it sends the start of a page and then nothing more, for the
time-out of a crawl to end it."""
import functools
import http.server
import sys
import threading
import time

LOG = None
LOG_LOCK = threading.Lock()
HOLD = 0.0


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if LOG is not None:
            with LOG_LOCK:
                LOG.write(self.path + "\n")
                LOG.flush()
        if HOLD:
            time.sleep(HOLD)
        if self.path != "/stall.html":
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", "100000")
        self.end_headers()
        self.wfile.write(b"<title>Slow</title><p>Early part: stalled@fixture.org ")
        self.wfile.flush()
        time.sleep(60)


def main():
    global LOG, HOLD
    options = sys.argv[2:]
    for name, value in zip(options[::2], options[1::2]):
        if name == "--log":
            LOG = open(value, "a", encoding="utf-8")
        elif name == "--hold":
            HOLD = float(value)
    handler = functools.partial(QuietHandler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
