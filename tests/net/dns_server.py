#!/usr/bin/env python3
"""A small recursive-looking DNS server for the tests of the mail domain check.

Answers UDP queries on 127.0.0.1 and an ephemeral port from the zone below, following CNAMEs
the way a recursive resolver does (the chain and the records at its end in one answer). A name
not in the zone is NXDOMAIN, except the names under bulk.test and truncated.test, which all have
one MX. Prints the
port on its first line, then serves until it is killed or its parent goes. Answers are sent
after --delay-ms milliseconds (and a name's own delay), each on a timer, so that many queries
wait at once.

A name marked "truncate" is answered over UDP at once, whatever the delay, with the TC bit set
and no records, so that the client asks again over TCP. What the TCP port does is --tcp's: with
"refuse" nothing listens there, "close" accepts each connection and closes it unanswered, and
"serve" answers over TCP as over UDP, records and all.

Usage: dns_server.py [--delay-ms N] [--log FILE] [--tcp refuse|close|serve]
                     [--hold-until-names N]
  --log FILE   appends "NAME TYPE" (the name as asked, the type's mnemonic) for every query,
               before its answer is sent
  --hold-until-names N
               sends no UDP answer until N different names have been asked (a truncated one
               excepted); the answers held until then go out at that moment (each after its
               delay), and later ones as usual. A client that asks fewer names at once hears
               nothing.
"""

import argparse
import asyncio
import os
import socket
import struct
import sys

TYPES = {"A": 1, "CNAME": 5, "MX": 15, "TXT": 16, "AAAA": 28}
TYPE_NAMES = {number: name for name, number in TYPES.items()}
NOERROR, SERVFAIL, NXDOMAIN, REFUSED = 0, 2, 3, 5
# What a name or one of its types may do instead of answering with records.
ACTIONS = {"SERVFAIL": SERVFAIL, "REFUSED": REFUSED}
SILENT = "SILENT"

# name -> {type: [record data] or an action, "delay": extra milliseconds}; "*" stands for
# every type.
ZONE = {
    "mx.test": {"MX": [(10, "mail.mx.test")]},
    "mail.mx.test": {"A": ["192.0.2.25"]},
    "two-mx.test": {"MX": [(20, "b.mail.test"), (10, "a.mail.test")]},
    "null-mx.test": {"MX": [(0, "")]},
    "xn--bcher-kva.test": {"MX": [(10, "mail.mx.test")]},
    "null-and-real-mx.test": {"MX": [(0, ""), (10, "mail.mx.test")]},
    "a-only.test": {"A": ["192.0.2.1"], "TXT": ["v=spf1 -all"]},
    "aaaa-only.test": {"AAAA": ["2001:db8::1"]},
    "txt-only.test": {"TXT": ["nothing for mail here"]},
    "alias.test": {"CNAME": "mx.test"},
    "alias-chain.test": {"CNAME": "alias-step.test"},
    "alias-step.test": {"CNAME": "a-only.test"},
    "alias-to-null-mx.test": {"CNAME": "null-mx.test"},
    "alias-to-txt.test": {"CNAME": "txt-only.test"},
    "alias-to-nowhere.test": {"CNAME": "nowhere.test"},
    "loop-a.test": {"CNAME": "loop-b.test"},
    "loop-b.test": {"CNAME": "loop-a.test"},
    "servfail.test": {"*": "SERVFAIL"},
    "refused.test": {"*": "REFUSED"},
    "silent.test": {"*": SILENT},
    "also-silent.test": {"*": SILENT},
    "a-fails.test": {"A": "SERVFAIL"},
    "aaaa-fails.test": {"A": ["192.0.2.2"], "AAAA": "SERVFAIL"},
    "slow-mx.test": {"MX": [(10, "mail.mx.test")], "delay": 400},
    "big-mx.test": {"MX": [(10, "mail.mx.test")], "truncate": True},
    # Names under a top-level label the harvester knows, for searches that find addresses.
    "slow-mx.example.org": {"MX": [(10, "mail.mx.test")], "delay": 400},
    "null-mx.example.org": {"MX": [(0, "")]},
}
# A resolver gives up on a chain this long; the loop above is cut there.
LONGEST_CHAIN = 12


def node_of(name):
    if name in ZONE:
        return ZONE[name]
    if name.endswith(".bulk.test"):
        return {"MX": [(10, "mail.bulk.test")]}
    if name.endswith(".truncated.test"):
        return {"MX": [(10, "mail.bulk.test")], "truncate": True}
    return None


def encode_name(name):
    wire = b""
    for label in name.split(".") if name else []:
        wire += bytes([len(label)]) + label.encode()
    return wire + b"\0"


def encode_data(rtype, data):
    if rtype == "A":
        return socket.inet_pton(socket.AF_INET, data)
    if rtype == "AAAA":
        return socket.inet_pton(socket.AF_INET6, data)
    if rtype == "MX":
        return struct.pack("!H", data[0]) + encode_name(data[1])
    if rtype == "CNAME":
        return encode_name(data)
    text = data.encode()
    return bytes([len(text)]) + text


def record(owner, rtype, data):
    rdata = encode_data(rtype, data)
    return encode_name(owner) + struct.pack("!HHIH", TYPES[rtype], 1, 300, len(rdata)) + rdata


def resolve(name, qtype):
    """(rcode or SILENT, answer records, extra delay in ms) for a query."""
    answers = []
    delay = 0
    for _ in range(LONGEST_CHAIN):
        node = node_of(name)
        if node is None:
            return NXDOMAIN, answers, delay
        delay += node.get("delay", 0)
        action = node.get("*", node.get(qtype))
        if action == SILENT:
            return SILENT, answers, delay
        if isinstance(action, str) and action in ACTIONS:
            return ACTIONS[action], answers, delay
        if "CNAME" in node and qtype != "CNAME":
            answers.append(record(name, "CNAME", node["CNAME"]))
            name = node["CNAME"]
            continue
        data = node.get(qtype, [])
        answers += [record(name, qtype, item) for item in (data if isinstance(data, list) else [data])]
        return NOERROR, answers, delay
    return NOERROR, answers, delay


def parse_question(message):
    """(id, flags, question bytes, name as asked, type number) of a query, or None."""
    if len(message) < 12:
        return None
    qid, flags, qdcount = struct.unpack("!HHH", message[:6])
    if qdcount != 1:
        return None
    labels = []
    at = 12
    while at < len(message) and message[at] != 0:
        length = message[at]
        if length & 0xC0:
            return None
        labels.append(message[at + 1:at + 1 + length].decode("ascii", "replace"))
        at += 1 + length
    if at + 5 > len(message):
        return None
    qtype = struct.unpack("!H", message[at + 1:at + 3])[0]
    return qid, flags, message[12:at + 5], ".".join(labels), qtype


def build_reply(qid, flags, question_bytes, rcode, answers, truncated):
    # QR, the query's opcode and RD, RA; the answers are not authoritative.
    reply_flags = 0x8000 | (flags & 0x7900) | 0x0080 | rcode | (0x0200 if truncated else 0)
    return (struct.pack("!HHHHHH", qid, reply_flags, 1, len(answers), 0, 0) + question_bytes +
            b"".join(answers))


async def serve_tcp_client(reader, writer, mode):
    """One TCP connection: closed at once, or answered query by query (RFC 1035 §4.2.2)."""
    try:
        while mode == "serve":
            length = struct.unpack("!H", await reader.readexactly(2))[0]
            question = parse_question(await reader.readexactly(length))
            if question is None:
                break
            qid, flags, question_bytes, asked, qtype = question
            rcode, answers, _ = resolve(asked.lower().rstrip("."), TYPE_NAMES.get(qtype, ""))
            if rcode == SILENT:
                continue
            reply = build_reply(qid, flags, question_bytes, rcode, answers, False)
            writer.write(struct.pack("!H", len(reply)) + reply)
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    writer.close()


class DnsProtocol(asyncio.DatagramProtocol):
    def __init__(self, delay_ms, log, hold_until_names):
        self.delay_ms = delay_ms
        self.log = log
        self.transport = None
        self.hold_until_names = hold_until_names
        self.names = set()
        self.held = []  # (reply, address, seconds to wait) sent once enough names were asked

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        question = parse_question(data)
        if question is None:
            return
        qid, flags, question_bytes, asked, qtype = question
        type_name = TYPE_NAMES.get(qtype, str(qtype))
        if self.log is not None:
            self.log.write(f"{asked} {type_name}\n")
            self.log.flush()
        name = asked.lower().rstrip(".")
        self.names.add(name)
        if (node_of(name) or {}).get("truncate"):
            self.transport.sendto(build_reply(qid, flags, question_bytes, NOERROR, [], True), addr)
            return
        rcode, answers, delay = resolve(name, type_name)
        if rcode == SILENT:
            return
        reply = build_reply(qid, flags, question_bytes, rcode, answers, False)
        self.held.append((reply, addr, (self.delay_ms + delay) / 1000))
        if len(self.names) < self.hold_until_names:
            return
        for held_reply, client, wait in self.held:
            if wait > 0:
                asyncio.get_running_loop().call_later(wait, self.transport.sendto, held_reply,
                                                      client)
            else:
                self.transport.sendto(held_reply, client)
        self.held = []


async def serve(arguments):
    log = open(arguments.log, "a") if arguments.log else None
    loop = asyncio.get_running_loop()
    transport, _ = await loop.create_datagram_endpoint(
        lambda: DnsProtocol(arguments.delay_ms, log, arguments.hold_until_names),
        local_addr=("127.0.0.1", 0))
    port = transport.get_extra_info("sockname")[1]
    if arguments.tcp != "refuse":
        await asyncio.start_server(lambda r, w: serve_tcp_client(r, w, arguments.tcp),
                                   "127.0.0.1", port)
    print(port, flush=True)
    parent = os.getppid()
    # A server whose test has gone (killed, crashed) must not linger.
    while os.getppid() == parent:
        await asyncio.sleep(0.5)
    transport.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--delay-ms", type=int, default=0)
    parser.add_argument("--log")
    parser.add_argument("--tcp", choices=["refuse", "close", "serve"], default="refuse")
    parser.add_argument("--hold-until-names", type=int, default=0)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    sys.exit(main())
