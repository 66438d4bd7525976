#!/usr/bin/env python3
"""A small site with a log-in form, for the mini browser's tests.

Serves on ADDRESS (a loopback address) and an ephemeral port; prints "PORT <n>" once it
listens, then one JSON line per request before answering it:
{"method": ..., "path": ..., "cookie": <the Cookie header or null>, "agent": <the User-Agent
header or null>, "body": ...}.
Stops when its standard input closes.

Usage: login_site.py ADDRESS [--partner URL]

  /          links to /login, /members and, with --partner, to URL
  /login     GET: the log-in form, or "Logged in" for a visitor with the session cookie;
             POST user=ann&password=secret: sets the session cookie (HttpOnly) and says
             "Logged in"; any other POST: "Wrong password"
  /members   an address for a visitor with the session cookie, a refusal for anyone else
  /dialogs   opens an alert, a confirmation and a prompt and shows their answers in its title;
             writes a warning to the script console first
"""

import argparse
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs

SESSION = "ann-7f3c"
log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    partner = None

    def log_message(self, *args):
        pass

    def logged_in(self):
        cookies = [part.strip() for part in self.headers.get("Cookie", "").split(";")]
        return "session=" + SESSION in cookies

    def log_received(self, body=""):
        with log_lock:
            print(json.dumps({"method": self.command, "path": self.path,
                              "cookie": self.headers.get("Cookie"),
                              "agent": self.headers.get("User-Agent"), "body": body}), flush=True)

    def reply(self, status, title, content, cookie=None):
        page = "<html><head><title>%s</title></head><body>%s</body></html>" % (title, content)
        data = page.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        if cookie:
            self.send_header("Set-Cookie", cookie)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.log_received()
        if self.path == "/":
            links = '<a href="/login">Log in</a> <a href="/members">Members</a>'
            if self.partner:
                links += ' <a href="%s">Partner</a>' % self.partner
            self.reply(200, "Welcome", links)
        elif self.path == "/login" and self.logged_in():
            self.reply(200, "Logged in", "You are logged in as ann.")
        elif self.path == "/login":
            self.reply(200, "Log in",
                       '<form method="post" action="/login"><input name="user">'
                       '<input name="password" type="password"><input type="submit"></form>')
        elif self.path == "/members" and self.logged_in():
            self.reply(200, "Members", "Write to board.secretary@members-only.org")
        elif self.path == "/members":
            self.reply(403, "Members", "Please log in first.")
        elif self.path == "/dialogs":
            self.reply(200, "Dialogs",
                       "<script>console.warn('console warning of the page');"
                       "alert('a'); var c = confirm('b'); var p = prompt('c', 'd');"
                       "document.title = 'Answered ' + c + ' ' + p;</script>")
        else:
            self.reply(404, "Not found", "")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode()
        self.log_received(body)
        form = parse_qs(body)
        if self.path == "/login" and form.get("user") == ["ann"] and \
                form.get("password") == ["secret"]:
            self.reply(200, "Logged in", "Welcome back, ann.",
                       "session=%s; HttpOnly; Path=/" % SESSION)
        else:
            self.reply(403, "Wrong password", "")


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser drops connections it no longer needs (an icon, a page left early).
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("address")
    parser.add_argument("--partner")
    options = parser.parse_args()
    Handler.partner = options.partner
    server = Server((options.address, 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
