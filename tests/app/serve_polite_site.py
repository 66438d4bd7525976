#!/usr/bin/env python3
"""Serves a small web site on 127.0.0.1 for the tests of the polite-crawl options; prints the port
it got, then serves until it is killed.

  serve_polite_site.py LOG [--robots rules|relative|unavailable] [--hold-ms MS]

The site:
  /                     links to /about.html, /contact.html, /busy.html, /private/staff.html
                        and /private/board.html
  /busy.html            503 with "Retry-After: 1" the first time it is asked for, 200 after
  /hidden.html          linked from nowhere; the plain sitemap lists it
  /hidden-gz.html       linked from nowhere; the gzipped sitemap lists it
  /sitemap-plain.xml    a urlset naming /hidden.html
  /sitemap-packed.xml.gz  a gzipped urlset naming /hidden-gz.html
  /sitemap-flawed.xml   a urlset whose first entry has a bare "&" in its <loc> (line 3), and
                        whose second names /hidden.html
  /robots.txt           with "--robots rules": disallows /private to Tolvane and names the two
                        sitemaps; with "--robots relative": names sitemap-flawed.xml by a
                        relative address; with "--robots unavailable": 503; without the
                        option: 404
Every page holds the address <name>@polite-site.org, <name> being its file name without
".html" ("home" for "/"). Anything else is a 404.

Every request is appended to LOG as it arrives, one line each:
  SECONDS PATH IN_FLIGHT
SECONDS is the monotonic clock, IN_FLIGHT the requests in flight at that moment, this one
included. Every answer is held back --hold-ms milliseconds (0 by default) before it is sent.
"""
import argparse
import gzip
import http.server
import threading
import time

LINKED = ["about", "contact", "busy", "private/staff", "private/board"]


def page(name, links=()):
    anchors = "".join(f'<a href="/{link}.html">{link}</a>\n' for link in links)
    address = name.rsplit("/", 1)[-1]
    return (f"<html><head><title>{name}</title></head><body>\n"
            f"<p>Mail {address}@polite-site.org</p>\n{anchors}</body></html>\n").encode()


def urlset(port, path):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n'
            f"<url><loc>http://127.0.0.1:{port}{path}</loc></url>\n</urlset>\n").encode()


class Site:
    def __init__(self, log_path, robots, hold_ms):
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.robots = robots
        self.hold = hold_ms / 1000.0
        self.lock = threading.Lock()
        self.in_flight = 0
        self.busy_asked = 0

    def arrived(self, path):
        with self.lock:
            self.in_flight += 1
            self.log.write(f"{time.monotonic():.6f} {path} {self.in_flight}\n")

    def left(self):
        with self.lock:
            self.in_flight -= 1

    def answer(self, path, port):
        """The status, extra headers, type and body of the answer to a GET of path."""
        if path == "/":
            return 200, {}, "text/html", page("home", LINKED)
        if path == "/robots.txt":
            if self.robots == "rules":
                rules = (f"User-agent: Tolvane\nDisallow: /private\n\n"
                         f"Sitemap: http://127.0.0.1:{port}/sitemap-plain.xml\n"
                         f"Sitemap: http://127.0.0.1:{port}/sitemap-packed.xml.gz\n")
                return 200, {}, "text/plain", rules.encode()
            if self.robots == "relative":
                return 200, {}, "text/plain", b"User-agent: *\nSitemap: sitemap-flawed.xml\n"
            if self.robots == "unavailable":
                return 503, {}, "text/plain", b"down for maintenance\n"
            return 404, {}, "text/plain", b""
        if path == "/busy.html":
            with self.lock:
                self.busy_asked += 1
                first = self.busy_asked == 1
            if first:
                return 503, {"Retry-After": "1"}, "text/html", b"<html>Busy</html>"
            return 200, {}, "text/html", page("busy")
        if path == "/sitemap-plain.xml":
            return 200, {}, "application/xml", urlset(port, "/hidden.html")
        if path == "/sitemap-flawed.xml":
            flawed = (f'<?xml version="1.0" encoding="UTF-8"?>\n'
                      f'<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n'
                      f"<url><loc>http://127.0.0.1:{port}/list?page=2&sort=up</loc></url>\n"
                      f"<url><loc>http://127.0.0.1:{port}/hidden.html</loc></url>\n</urlset>\n")
            return 200, {}, "application/xml", flawed.encode()
        if path == "/sitemap-packed.xml.gz":
            return 200, {}, "application/gzip", gzip.compress(urlset(port, "/hidden-gz.html"))
        name = path[1:-len(".html")] if path.endswith(".html") else ""
        if name in LINKED + ["hidden", "hidden-gz"]:
            return 200, {}, "text/html", page(name)
        return 404, {}, "text/html", b"<html>Not found</html>"


class Handler(http.server.BaseHTTPRequestHandler):
    site = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        site = self.site
        site.arrived(self.path)
        try:
            status, headers, kind, body = site.answer(self.path, self.server.server_address[1])
            time.sleep(site.hold)
        finally:
            # Out of flight before the answer goes: a client that waits for it may ask again at
            # once, and that request must not meet this one in the count.
            site.left()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    # The default backlog of 5 overflows when a crawl opens many connections at once, and a
    # refused connection is tried again only a second later.
    request_queue_size = 128


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--robots", choices=["rules", "relative", "unavailable"])
    parser.add_argument("--hold-ms", type=float, default=0)
    args = parser.parse_args()
    Handler.site = Site(args.log, args.robots, args.hold_ms)
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
