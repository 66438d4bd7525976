#!/usr/bin/env python3
"""Serves gzip bombs on 127.0.0.1 for the memory tests of the command-line program; prints the
port it got, then serves until it is killed.   serve_bombs.py COUNT [DECODED_MIB]

/ is a page that links /bomb/1.html .. /bomb/COUNT.html. Each of those is a gzip-encoded page
that names bomb-K@bombs.example.com near its start and then decodes to DECODED_MIB MiB (default 1024)
of blanks. The filler is one compressed MiB repeated, each copy ending in a full flush, so a
bomb costs the server nothing to make. The gzip trailer holds no real checksum: a client that
keeps its memory bounded never reads that far."""
import http.server
import struct
import sys
import zlib

MIB = 1024 * 1024


def raw_deflate(data, final):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush(zlib.Z_FINISH if final else zlib.Z_FULL_FLUSH)


class BombHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    count = 0
    filler = b""

    def log_message(self, *args):
        pass

    def reply(self, body, headers=()):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/":
            links = "".join('<a href="/bomb/%d.html">bomb %d</a>\n' % (k, k)
                            for k in range(1, self.count + 1))
            self.reply(("<html><body>\n%s</body></html>\n" % links).encode())
            return
        name = self.path.rsplit("/", 1)[-1]
        if not (self.path.startswith("/bomb/") and name.endswith(".html")):
            self.send_error(404)
            return
        number = name[:-len(".html")]
        start = ("<html><head><title>Bomb %s</title></head><body><p>Write to "
                 "bomb-%s@bombs.example.com</p>\n" % (number, number)).encode()
        header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"
        body = (header + raw_deflate(start, False) + self.filler + raw_deflate(b"", True) +
                struct.pack("<II", 0, 0))
        self.reply(body, [("Content-Encoding", "gzip")])


def main():
    BombHandler.count = int(sys.argv[1])
    decoded_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    BombHandler.filler = raw_deflate(b" " * MIB, False) * decoded_mib
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), BombHandler)
    server.daemon_threads = True
    server.request_queue_size = 64
    server.handle_error = lambda request, address: None
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
