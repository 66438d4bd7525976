#!/usr/bin/env python3
"""A scripted HTTP server for the tests of the HTTP client.

Serves fixed responses chosen by path and query on 127.0.0.1 and an ephemeral port, plain or
over TLS; answers absolute-form requests the same way and tunnels CONNECT requests to loopback
addresses, so it also plays a proxy. Prints "PORT <n>" once it listens, then one JSON line per
request it receives, before answering it:
{"conn": <connection number>, "line": <request line>, "headers": [[name, value], ...]}.
Stops when its standard input closes.

Usage: scripted_server.py --data DIR [--credentials USER:PASSWORD] [--tls CERT KEY]
"""

import argparse
import base64
import gzip
import hashlib
import io
import json
import os
import re
import select
import socket
import ssl
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

REDIRECT_CODES = [301, 302, 303, 307, 308]
REALM = "tolvane"
DIGEST_NONCE = "5f0c8d2a9b7e41c3a6d1"
PATTERN = b"0123456789abcdef"

log_lock = threading.Lock()
connection_lock = threading.Lock()
connection_count = 0


def md5_hex(text):
    return hashlib.md5(text.encode()).hexdigest()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    options = None

    def setup(self):
        global connection_count
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        # The header and the body go out in separate writes; without this the body waits for
        # the client's delayed acknowledgement.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        super().setup()
        with connection_lock:
            connection_count += 1
            self.connection_number = connection_count

    def log_message(self, *args):
        pass

    def log_received(self):
        with log_lock:
            print(json.dumps({"conn": self.connection_number, "line": self.requestline,
                              "headers": [[k, v] for k, v in self.headers.items()]}), flush=True)

    # A tunnel for https through the proxy, to loopback addresses only.
    def do_CONNECT(self):
        self.log_received()
        host, port = self.path.rsplit(":", 1)
        if host not in ("127.0.0.1", "localhost"):
            self.reply(403, b"loopback only", "text/plain")
            return
        upstream = socket.create_connection(("127.0.0.1", int(port)))
        self.send_response(200, "Connection established")
        self.end_headers()
        ends = [self.connection, upstream]
        while True:
            readable, _, _ = select.select(ends, [], [], 10)
            data = readable and readable[0].recv(65536)
            if not data:
                break
            (upstream if readable[0] is self.connection else self.connection).sendall(data)
        upstream.close()
        self.close_connection = True

    def do_GET(self):
        self.log_received()
        target = urlsplit(self.path)
        query = {k: v[0] for k, v in parse_qs(target.query).items()}
        route = getattr(self, "route_" + target.path.strip("/").replace("-", "_"), None)
        if route is None:
            self.reply(404, b"no such route", "text/plain")
        else:
            route(query)

    def reply(self, code, body, content_type=None, headers=()):
        self.send_response(code)
        if content_type is not None:
            self.send_header("Content-Type", content_type)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def route_ok(self, query):
        self.reply(200, ("ok " + query.get("tag", "")).encode(), "text/plain")

    # A response of any status, content type (none when not given) and size.
    def route_status(self, query):
        code = int(query["code"])
        size = query.get("size")
        body = b"x" * int(size) if size else ("status %d" % code).encode()
        self.reply(code, body, query.get("type"))

    # Sends the header and the first part of a long body ("first part", or size bytes of the
    # pattern), then waits.
    def route_slow(self, query):
        size = int(query.get("size", "0"))
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "1000000")
        self.end_headers()
        self.wfile.write((PATTERN * (size // len(PATTERN) + 1))[:size] if size else b"first part")
        self.wfile.flush()
        time.sleep(10)
        self.close_connection = True

    # A chain of redirections, each with another status and another form of Location.
    def route_redirect(self, query):
        left = int(query["left"])
        if left == 0:
            self.reply(200, b"arrived", "text/plain")
            return
        host = self.headers.get("Host")
        next_target = "redirect?left=%d" % (left - 1)
        forms = ["http://%s/%s" % (host, next_target), "/" + next_target, next_target,
                 "//%s/%s" % (host, next_target)]
        self.reply(REDIRECT_CODES[left % len(REDIRECT_CODES)],
                   ("redirect, %d left" % left).encode(), "text/html",
                   [("Location", forms[left % len(forms)])])

    def route_goto(self, query):
        self.reply(int(query.get("code", "302")), b"moving", "text/html",
                   [("Location", query["to"])])

    def route_nolocation(self, query):
        self.reply(302, b"no location here", "text/html")

    def route_protected(self, query):
        user, password = self.options.credentials.split(":", 1)
        expected = "Basic " + base64.b64encode(
            ("%s:%s" % (user, password)).encode()).decode()
        if self.headers.get("Authorization") == expected:
            self.reply(200, b"welcome", "text/plain")
        else:
            self.reply(401, b"denied", "text/html",
                       [("WWW-Authenticate", 'Basic realm="%s"' % REALM)])

    # /protected, but once the credentials are right it redirects to the address "to".
    def route_protected_goto(self, query):
        user, password = self.options.credentials.split(":", 1)
        expected = "Basic " + base64.b64encode(
            ("%s:%s" % (user, password)).encode()).decode()
        if self.headers.get("Authorization") == expected:
            self.reply(302, b"moving", "text/html", [("Location", query["to"])])
        else:
            self.reply(401, b"denied", "text/html",
                       [("WWW-Authenticate", 'Basic realm="%s"' % REALM)])

    def route_digest(self, query):
        if self.digest_matches():
            self.reply(200, b"welcome, digest", "text/plain")
        else:
            challenge = 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (
                REALM, DIGEST_NONCE)
            self.reply(401, b"denied", "text/html", [("WWW-Authenticate", challenge)])

    def digest_matches(self):
        authorization = self.headers.get("Authorization", "")
        if not authorization.lower().startswith("digest "):
            return False
        fields = {k: a or b for k, a, b in
                  re.findall(r'(\w+)=(?:"([^"]*)"|([^,\s]*))', authorization[7:])}
        user, password = self.options.credentials.split(":", 1)
        ha1 = md5_hex("%s:%s:%s" % (user, REALM, password))
        ha2 = md5_hex("GET:%s" % fields.get("uri", ""))
        expected = md5_hex(":".join([ha1, DIGEST_NONCE, fields.get("nc", ""),
                                     fields.get("cnonce", ""), "auth", ha2]))
        return (fields.get("username") == user and fields.get("nonce") == DIGEST_NONCE and
                fields.get("response") == expected)

    # The text of encoded-body.txt in the content encoding asked for.
    def route_encoded(self, query):
        encoding = query["enc"]
        with open(os.path.join(self.options.data, "encoded-body.txt"), "rb") as f:
            text = f.read()
        if encoding == "gzip":
            body = gzip.compress(text)
        elif encoding == "deflate":
            body = zlib.compress(text)
        elif encoding == "br":
            import brotli
            body = brotli.compress(text)
        else:
            # Python has no zstd encoder; the fixture was made with `zstd -19`.
            with open(os.path.join(self.options.data, "encoded-body.txt.zst"), "rb") as f:
                body = f.read()
        self.reply(200, body, "text/plain", [("Content-Encoding", encoding)])

    # size bytes of a repeated pattern, gzip-encoded when asked.
    def route_big(self, query):
        size = int(query["size"])
        body = (PATTERN * (size // len(PATTERN) + 1))[:size]
        headers = []
        if query.get("gzip"):
            compressor = zlib.compressobj(1, zlib.DEFLATED, 31)
            body = compressor.compress(body) + compressor.flush()
            headers.append(("Content-Encoding", "gzip"))
        self.reply(200, body, "text/plain", headers)

    # Part of the body, then a connection reset.
    def route_reset(self, query):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "100000")
        self.end_headers()
        self.wfile.write(b"partial body before reset")
        self.wfile.flush()
        time.sleep(0.2)
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        os.close(self.connection.detach())
        self.rfile, self.wfile = io.BytesIO(), io.BytesIO()
        self.close_connection = True

    # A valid chunk, then a chunk size that is no number.
    def route_badchunk(self, query):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.wfile.write(b"5\r\nhello\r\nzz\r\nbroken\r\n0\r\n\r\n")
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # thirty clients connecting at once must not wait for a retry
    tls_context = None

    def get_request(self):
        sock, address = super().get_request()
        if self.tls_context is not None:
            sock = self.tls_context.wrap_socket(sock, server_side=True,
                                                do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        pass  # a client that hangs up early (an aborted request, a refused certificate)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--credentials", default="user:password")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    options = parser.parse_args()
    Handler.options = options
    server = Server(("127.0.0.1", 0), Handler)
    if options.tls:
        server.tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        server.tls_context.load_cert_chain(*options.tls)
    print("PORT %d" % server.server_address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
