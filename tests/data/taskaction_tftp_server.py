#!/usr/bin/env python3
"""Minimal TFTP read server (RFC 1350, octet mode) for the task-action tests
when they do not run as root: in.tftpd drops its privileges for every
request, which only root can do.

Binds 127.0.0.1 on a free UDP port, prints "PORT <n>" and serves the files of
the root folder until it is killed or its standard input closes. Options of
the request (RFC 2347) are ignored, which clients accept.
"""
import argparse
import os
import socket
import struct
import sys
import threading


def send_file(root, client, name):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    sock.settimeout(1.0)
    path = os.path.normpath(os.path.join(root, name.lstrip("/")))
    if not path.startswith(os.path.abspath(root) + os.sep) or not os.path.isfile(path):
        sock.sendto(struct.pack("!HH", 5, 1) + b"File not found\0", client)
        return
    with open(path, "rb") as f:
        data = f.read()
    block = 1
    offset = 0
    while True:
        chunk = data[offset:offset + 512]
        packet = struct.pack("!HH", 3, block & 0xFFFF) + chunk
        for _ in range(5):
            sock.sendto(packet, client)
            try:
                answer, _ = sock.recvfrom(1024)
            except socket.timeout:
                continue
            if len(answer) >= 4 and struct.unpack("!HH", answer[:4]) == (4, block & 0xFFFF):
                break
        else:
            return
        if len(chunk) < 512:
            return
        block += 1
        offset += 512


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % sock.getsockname()[1], flush=True)
    while True:
        packet, client = sock.recvfrom(2048)
        if len(packet) < 4 or struct.unpack("!H", packet[:2])[0] != 1:
            continue
        name = packet[2:].split(b"\0")[0].decode("utf-8", "replace")
        threading.Thread(target=send_file, args=(args.root, client, name), daemon=True).start()


if __name__ == "__main__":
    main()
