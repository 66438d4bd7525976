#!/usr/bin/env python3
"""Writes a WARC file of real HTTP responses: each path is fetched from a server over a plain
socket and its response kept byte for byte in a response record, after a request record, with
a warcinfo record first and a metadata record last, as archiving crawlers write them.

  make_warc.py OUT [PATH...] [--paths-from FILE] [--server URL | --folder DIR]
               [--base URL] [--compress member|whole|none]

--server names a running server; --folder serves that folder itself (tests/app/serve_folder.py)
for as long as it takes. --paths-from reads the paths from a file, one a line (the request log
that serve_folder.py --log writes). --base is the address written into the archive in place of
the server's, so that a committed archive does not name a passing port. --compress: one gzip
member per record (the default, as wget and Heritrix write), the whole file gzipped once, or
none. Record IDs and dates are fixed, so the same responses give the same file.

tests/data/warc/site.warc.gz is:
  make_warc.py tests/data/warc/site.warc.gz --folder tests/data/site \\
      --base http://www.fixture.test/ / /docs/ /docs/guide.html /docs/faq.html /logo.png \\
      /missing.html
"""
import argparse
import gzip
import os
import socket
import subprocess
import sys
import urllib.parse
import uuid

WARC_DATE = "2026-01-01T00:00:00Z"


def fetch(host, port, path):
    """The raw bytes of the server's response to a GET of path."""
    with socket.create_connection((host, port), timeout=30) as conn:
        conn.sendall(f"GET {path} HTTP/1.0\r\nHost: {host}:{port}\r\n\r\n".encode())
        chunks = []
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
    return b"".join(chunks)


def record(warc_type, uri, content_type, block, number):
    fields = [
        "WARC/1.1",
        f"WARC-Type: {warc_type}",
        f"WARC-Record-ID: <urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, f'{number}:{warc_type}:{uri}')}>",
        f"WARC-Date: {WARC_DATE}",
    ]
    if uri:
        fields.append(f"WARC-Target-URI: {uri}")
    fields += [f"Content-Type: {content_type}", f"Content-Length: {len(block)}"]
    return ("\r\n".join(fields) + "\r\n\r\n").encode() + block + b"\r\n\r\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--paths-from")
    ap.add_argument("--server")
    ap.add_argument("--folder")
    ap.add_argument("--base")
    ap.add_argument("--compress", choices=["member", "whole", "none"], default="member")
    a = ap.parse_intermixed_args()
    paths = list(a.paths)
    if a.paths_from:
        with open(a.paths_from, encoding="utf-8") as f:
            paths += [line.strip() for line in f if line.strip()]
    server = None
    if a.folder:
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                              "serve_folder.py")
        server = subprocess.Popen([sys.executable, script, a.folder], stdout=subprocess.PIPE)
        a.server = f"http://127.0.0.1:{int(server.stdout.readline())}/"
    if not a.server:
        sys.exit("make_warc.py: give --server or --folder")
    try:
        served = urllib.parse.urlsplit(a.server)
        base = a.base or a.server
        records = [record("warcinfo", None, "application/warc-fields",
                          b"software: tests/data/warc/make_warc.py\r\nformat: WARC/1.1\r\n", 0)]
        for number, path in enumerate(paths, 1):
            uri = urllib.parse.urljoin(base, path)
            host = urllib.parse.urlsplit(uri).netloc
            request = f"GET {path} HTTP/1.0\r\nHost: {host}\r\n\r\n".encode()
            response = fetch(served.hostname, served.port, path)
            records.append(record("request", uri, "application/http;msgtype=request", request,
                                  number))
            records.append(record("response", uri, "application/http;msgtype=response",
                                  response, number))
        records.append(record("metadata", "metadata://fixture.test/manifest", "text/plain",
                              "\n".join(paths).encode(), len(paths) + 1))
    finally:
        if server:
            server.terminate()
            server.wait()
    with open(a.out, "wb") as out:
        if a.compress == "member":
            for one in records:
                out.write(gzip.compress(one, mtime=0))
        elif a.compress == "whole":
            out.write(gzip.compress(b"".join(records), mtime=0))
        else:
            out.write(b"".join(records))


if __name__ == "__main__":
    main()
