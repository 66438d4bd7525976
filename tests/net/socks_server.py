#!/usr/bin/env python3
"""A small SOCKS5 and SOCKS4/4a proxy for the tests of proxied fetches.

Listens on 127.0.0.1 and an ephemeral port and prints the port number on its first line. Speaks
SOCKS5 without authentication (CONNECT only, to an IPv4 address or a domain name) and SOCKS4 and
SOCKS4a (CONNECT only). With --credentials USER:PASSWORD, SOCKS5 takes only the user name and
password method (RFC 1929) with that login, and SOCKS4 is refused. Connects only to loopback addresses and refuses every other destination.
Appends one line per connection to the log file, numbered from 1 in the order the connections
came, before it answers the request:
  <n> socks5 domain localhost 8080
  <n> socks4 ipv4 127.0.0.1 8080
  <n> refused <why>
Runs until it is ended with SIGTERM.

Usage: socks_server.py --log FILE [--credentials USER:PASSWORD]
"""

import argparse
import ipaddress
import select
import socket
import struct
import threading

log_lock = threading.Lock()
connection_count = 0


class Refused(Exception):
    pass


def read_exactly(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise Refused("the client hung up during the greeting")
        data += chunk
    return data


def read_zero_terminated(sock):
    data = b""
    while True:
        byte = read_exactly(sock, 1)
        if byte == b"\0":
            return data
        data += byte
        if len(data) > 255:
            raise Refused("a SOCKS4 field longer than 255 bytes")


def loopback_address(host):
    """The IPv4 loopback address host stands for; Refused for anything else."""
    try:
        infos = socket.getaddrinfo(host, None, socket.AF_INET, socket.SOCK_STREAM)
    except socket.gaierror:
        raise Refused("cannot resolve " + host)
    for info in infos:
        address = info[4][0]
        if ipaddress.ip_address(address).is_loopback:
            return address
    raise Refused("not a loopback destination: " + host)


def read_login(sock, credentials):
    """The user name and password subnegotiation of RFC 1929."""
    if read_exactly(sock, 1)[0] != 1:
        raise Refused("a login of another version")
    user = read_exactly(sock, read_exactly(sock, 1)[0]).decode("utf-8", "replace")
    password = read_exactly(sock, read_exactly(sock, 1)[0]).decode("utf-8", "replace")
    if user + ":" + password != credentials:
        sock.sendall(b"\x01\x01")
        raise Refused("a wrong login for " + user)
    sock.sendall(b"\x01\x00")


def read_socks5_request(sock, credentials):
    methods = read_exactly(sock, read_exactly(sock, 1)[0])
    if credentials is not None:
        if 2 not in methods:
            sock.sendall(b"\x05\xff")
            raise Refused("socks5 without the user name and password method")
        sock.sendall(b"\x05\x02")
        read_login(sock, credentials)
    elif 0 not in methods:
        sock.sendall(b"\x05\xff")
        raise Refused("socks5 without the no-authentication method")
    else:
        sock.sendall(b"\x05\x00")
    version, command, _, kind = read_exactly(sock, 4)
    if version != 5 or command != 1:
        sock.sendall(b"\x05\x07\x00\x01" + bytes(6))
        raise Refused("socks5 command %d" % command)
    if kind == 1:
        host, kind_name = socket.inet_ntoa(read_exactly(sock, 4)), "ipv4"
    elif kind == 3:
        host, kind_name = read_exactly(sock, read_exactly(sock, 1)[0]).decode("ascii"), "domain"
    else:
        sock.sendall(b"\x05\x08\x00\x01" + bytes(6))
        raise Refused("socks5 address type %d" % kind)
    (port,) = struct.unpack("!H", read_exactly(sock, 2))
    return "socks5", kind_name, host, port


def read_socks4_request(sock):
    command, port, ip = struct.unpack("!BH4s", read_exactly(sock, 7))
    read_zero_terminated(sock)  # the user id
    if command != 1:
        sock.sendall(b"\x00\x5b" + bytes(6))
        raise Refused("socks4 command %d" % command)
    # 0.0.0.x with x not 0 announces SOCKS4a: a host name follows the user id.
    if ip[:3] == b"\0\0\0" and ip[3] != 0:
        return "socks4a", "domain", read_zero_terminated(sock).decode("ascii"), port
    return "socks4", "ipv4", socket.inet_ntoa(ip), port


def relay(client, server):
    sockets = [client, server]
    while True:
        readable, _, _ = select.select(sockets, [], [])
        for sock in readable:
            data = sock.recv(65536)
            if not data:
                return
            (server if sock is client else client).sendall(data)


def log(line, log_path):
    with log_lock:
        with open(log_path, "a", encoding="utf-8") as log_file:
            log_file.write(line + "\n")


def serve(client, number, log_path, credentials):
    version = None
    try:
        version = read_exactly(client, 1)[0]
        if version == 5:
            request = read_socks5_request(client, credentials)
        elif version == 4 and credentials is not None:
            raise Refused("socks4 has no password")
        elif version == 4:
            request = read_socks4_request(client)
        else:
            raise Refused("not a SOCKS greeting: version %d" % version)
        protocol, kind_name, host, port = request
        log("%d %s %s %s %d" % (number, protocol, kind_name, host, port), log_path)
        try:
            server = socket.create_connection((loopback_address(host), port), timeout=5)
        except OSError as error:
            raise Refused("cannot connect to %s:%d: %s" % (host, port, error))
        server.settimeout(None)
        if version == 5:
            client.sendall(b"\x05\x00\x00\x01" + bytes(6))
        else:
            client.sendall(b"\x00\x5a" + bytes(6))
        with server:
            relay(client, server)
    except Refused as refusal:
        log("%d refused %s" % (number, refusal), log_path)
        try:
            if version == 5:
                client.sendall(b"\x05\x02\x00\x01" + bytes(6))
            elif version == 4:
                client.sendall(b"\x00\x5b" + bytes(6))
        except OSError:
            pass
    except OSError:
        pass  # a side that hung up
    finally:
        client.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--credentials")
    options = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    global connection_count
    while True:
        client, _ = listener.accept()
        connection_count += 1
        threading.Thread(target=serve,
                         args=(client, connection_count, options.log, options.credentials),
                         daemon=True).start()


if __name__ == "__main__":
    main()
