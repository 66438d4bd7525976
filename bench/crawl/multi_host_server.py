#!/usr/bin/env python3
"""Many small web sites on loopback addresses, served by one process, each response held back a
fixed time as a distant server would hold it.

  multi_host_server.py --hosts N --pages P --hold-ms MS --log ACCESS_LOG

Site i (1 <= i <= N, at most 64,516) listens on its own loopback address, 127.0.1.i for the first
254 and then on through 127.0.2.1, 127.0.2.2, ... (see site_address); every site has the same
port. Prints that port, then serves until it is killed. A bind failure is reported on stderr and
the exit code is 2. Many sites need as many open files: the soft limit is raised to the hard one.

Each site has P pages: "/" links to /page-1.html ... /page-(P-1).html, and every page holds one
e-mail address, site<i>-page<k>@tolvane-bench.net (k = 0 for "/"). Any other path is a 404.
HTTP/1.1 with keep-alive; GET and HEAD.

Every response is logged once it is sent, one line each:
  START END HOST STATUS METHOD TARGET HOST_IN_FLIGHT ALL_IN_FLIGHT
START and END are wall-clock seconds (request read, response sent); HOST_IN_FLIGHT is the number
of requests to that host address in flight when this one arrived, itself included, and
ALL_IN_FLIGHT the same over all hosts.
"""
import argparse
import asyncio
import errno
import resource
import socket
import sys
import time

PORT_ATTEMPTS = 20
SITES_PER_NETWORK = 254
MOST_SITES = SITES_PER_NETWORK * SITES_PER_NETWORK


def site_address(site):
    """127.0.1.1 ... 127.0.1.254 for sites 1 to 254, then 127.0.2.1 and on."""
    network, host = divmod(site - 1, SITES_PER_NETWORK)
    return f"127.0.{network + 1}.{host + 1}"


def site_number(address):
    _, _, network, host = (int(part) for part in address.split("."))
    return (network - 1) * SITES_PER_NETWORK + host


class Sites:
    def __init__(self, hosts, pages, hold_ms, log_path):
        self.hosts = hosts
        self.pages = pages
        self.hold = hold_ms / 1000.0
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.in_flight = {}
        self.all_in_flight = 0

    def page(self, host, target):
        site = site_number(host)
        path = target.split("?", 1)[0].split("#", 1)[0]
        if path == "/":
            number = 0
        elif path.startswith("/page-") and path.endswith(".html"):
            digits = path[len("/page-"):-len(".html")]
            if not digits.isdigit() or not 1 <= int(digits) < self.pages:
                return None
            number = int(digits)
        else:
            return None
        links = ""
        if number == 0:
            links = "".join(f'<li><a href="/page-{k}.html">Page {k}</a></li>\n'
                            for k in range(1, self.pages))
        return (f"<!DOCTYPE html>\n<html><head><title>Site {site} page {number}</title></head>\n"
                f"<body><p>Write to site{site}-page{number}@tolvane-bench.net</p>\n"
                f"<ul>\n{links}</ul></body></html>\n").encode()

    async def handle(self, reader, writer):
        host = writer.get_extra_info("sockname")[0]
        try:
            while True:
                request = await reader.readuntil(b"\r\n\r\n")
                start = time.time()
                self.in_flight[host] = self.in_flight.get(host, 0) + 1
                self.all_in_flight += 1
                host_now, all_now = self.in_flight[host], self.all_in_flight
                try:
                    lines = request.decode("latin-1").split("\r\n")
                    method, target, _ = (lines[0].split(" ") + ["", "", ""])[:3]
                    headers = {k.strip().lower(): v.strip() for k, _, v in
                               (line.partition(":") for line in lines[1:] if line)}
                    body = self.page(host, target) if method in ("GET", "HEAD") else None
                    status = 200 if body is not None else 404
                    if body is None:
                        body = b"<html><body>Not found</body></html>"
                    head = (f"HTTP/1.1 {status} {'OK' if status == 200 else 'Not Found'}\r\n"
                            f"Content-Type: text/html\r\nContent-Length: {len(body)}\r\n\r\n")
                    await asyncio.sleep(self.hold)
                    writer.write(head.encode() + (body if method == "GET" else b""))
                    await writer.drain()
                finally:
                    self.in_flight[host] -= 1
                    self.all_in_flight -= 1
                self.log.write(f"{start:.6f} {time.time():.6f} {host} {status} {method} {target} "
                               f"{host_now} {all_now}\n")
                if headers.get("connection", "").lower() == "close":
                    break
        except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError):
            pass
        finally:
            writer.close()


def bind_all(hosts):
    """Binds the address of every site on one port; returns the sockets and the port."""
    last_error = None
    for _ in range(PORT_ATTEMPTS):
        sockets = []
        port = 0
        try:
            for i in range(1, hosts + 1):
                sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                sockets.append(sock)
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                sock.bind((site_address(i), port))
                port = sock.getsockname()[1]
                sock.listen(256)
                sock.setblocking(False)
            return sockets, port
        except OSError as error:
            for sock in sockets:
                sock.close()
            last_error = (site_address(len(sockets)), port, error)
            # Another program holds the port on one of the addresses: try another port.
            if error.errno != errno.EADDRINUSE:
                break
    address, port, error = last_error
    print(f"multi_host_server.py: cannot bind {address}:{port}: {error.strerror}", file=sys.stderr)
    sys.exit(2)


async def serve(sites, sockets):
    servers = [await asyncio.start_server(sites.handle, sock=sock) for sock in sockets]
    print(sockets[0].getsockname()[1], flush=True)
    await asyncio.gather(*(server.serve_forever() for server in servers))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--hosts", type=int, required=True)
    parser.add_argument("--pages", type=int, required=True)
    parser.add_argument("--hold-ms", type=float, required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    if not 1 <= args.hosts <= MOST_SITES or args.pages < 1:
        parser.error(f"--hosts must be 1..{MOST_SITES} and --pages at least 1")
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < hard:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    sockets, _ = bind_all(args.hosts)
    try:
        asyncio.run(serve(Sites(args.hosts, args.pages, args.hold_ms, args.log), sockets))
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
