#!/usr/bin/env python3
"""A game server that falls silent, for recording a regression session against it.

Usage: scripts/silent-server.py PORT
Listens on 127.0.0.1:PORT. To its first client it sends a login request and a player, answers
every Ping for 3 s, then sends nothing more and leaves the connection open, as a dropped Wi-Fi
link or a frozen server would. The client's next connection gets a login request and its Pings
answered for 3 s; then the server ends.
"""
import select
import socket
import sys
import time


def answer_pings(conn, seconds):
    """Answers each Ping with its Pong for `seconds`."""
    pending = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([conn], [], [], 0.05)
        if not ready:
            continue
        data = conn.recv(65536)
        if not data:
            return
        pending += data
        *lines, pending = pending.split(b"\r\n")
        for line in lines:
            if line.startswith(b'{"Type":"Ping"'):
                conn.sendall(b'{"Type":"Pong", ' + line[line.index(b'"epoc":'):] + b"\r\n")


def main():
    port = int(sys.argv[1])
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    first, _ = server.accept()
    first.sendall(b'{"Type":"Login"}\r\n{"Type":"PlayerConnect","Username":"Quiet"}\r\n'
                  b'{"Type":"PlayerTick","Username":"Quiet","X":200,"Y":120}\r\n')
    answer_pings(first, 3)
    # Silent: whatever the client sends is left unread, and nothing goes back.
    second, _ = server.accept()
    second.sendall(b'{"Type":"Login"}\r\n')
    answer_pings(second, 3)
    second.close()
    first.close()


if __name__ == "__main__":
    main()
