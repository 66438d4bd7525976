#!/usr/bin/env python3
"""Serves one robots.txt on 127.0.0.1 for the robots command's tests; prints the port it got,
then serves until it is killed.   serve_robots.py MODE

MODE says how /robots.txt is answered:
  ok            200 with RULES
  missing       404
  forbidden     403
  unavailable   503
  busy          429
  redirect-N    a chain of N redirects (302) that ends in RULES
  large         200 with RULES after 400 KiB of comment lines

RULES disallow /private to every crawler and everything to the crawler "Blocked". Every request's
User-Agent is checked: a request without one is answered 400."""
import http.server
import sys

RULES = b"User-agent: *\nDisallow: /private\n\nUser-agent: Blocked\nDisallow: /\n"
MODE = ""


class RobotsHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", location=None):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        if location is not None:
            self.send_header("Location", location)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if not self.headers.get("User-Agent"):
            return self.answer(400)
        simple = {"missing": 404, "forbidden": 403, "unavailable": 503, "busy": 429}
        if MODE in simple:
            return self.answer(simple[MODE], b"User-agent: *\nAllow: /\n")
        if MODE == "large":
            padding = (b"#" + b"x" * 1022 + b"\n") * 400
            return self.answer(200, padding + RULES)
        if MODE.startswith("redirect-"):
            hops = int(MODE[len("redirect-"):])
            step = 0 if self.path == "/robots.txt" else int(self.path[len("/hop-"):])
            if step < hops:
                return self.answer(302, location="/hop-%d" % (step + 1))
        return self.answer(200, RULES)


def main():
    global MODE
    MODE = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RobotsHandler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
