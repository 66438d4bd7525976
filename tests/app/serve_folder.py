#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the command-line tests; prints the port it got, then serves
until it is killed.   serve_folder.py FOLDER

The path /stall.html is not a file: it sends the start of a page and then nothing more, for the
time-out of a crawl to end it."""
import functools
import http.server
import sys
import time


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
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
    handler = functools.partial(QuietHandler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
