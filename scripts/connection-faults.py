#!/usr/bin/env python3
"""Runs the real client against scripted servers that misbehave, and prints what a player and the
server would see:

  half-close  the server ends its sending side and keeps reading: the title and the connections
              the client makes in the 10 s after;
  ghost       a PlayerConnect arrives just before a reset: the title once the client is back;
  pending     the server's accept queue is full for 5 s while D is held: what the server receives
              once it accepts.

Usage: scripts/connection-faults.py GAME_CLIENT [SCENARIO...]
Needs DISPLAY (an Xvfb will do) and xdotool.
"""
import os
import select
import socket
import subprocess
import sys
import time


def listener(backlog=8):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(backlog)
    return sock


def start_client(client, port, log):
    return subprocess.Popen([client, "--server", f"127.0.0.1:{port}"], stdout=log, stderr=subprocess.STDOUT)


def accept(sock, timeout):
    ready, _, _ = select.select([sock], [], [], timeout)
    return sock.accept()[0] if ready else None


def title(pid):
    found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "Status"], capture_output=True, text=True)
    for window in found.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
        if "Status:" in name:
            return name
    return "(no window)"


def drain(conn, seconds):
    data = b""
    end = time.monotonic() + seconds
    conn.setblocking(False)
    while time.monotonic() < end:
        ready, _, _ = select.select([conn], [], [], 0.05)
        if ready:
            try:
                chunk = conn.recv(65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
    return data


def settled_session(client, log):
    """A listener, the client started against it, and its connection once it has settled."""
    server = listener()
    game = start_client(client, server.getsockname()[1], log)
    conn = accept(server, 10)
    time.sleep(1.5)
    return server, game, conn


def half_close(client, log):
    server, game, conn = settled_session(client, log)
    conn.shutdown(socket.SHUT_WR)
    connections = 0
    end = time.monotonic() + 10
    kept = []
    while time.monotonic() < end:
        again = accept(server, max(0.0, end - time.monotonic()))
        if again:
            connections += 1
            kept.append(again)
        drain(conn, 0)
    print(f"half-close: {connections} new connections in the 10 s after; title: {title(game.pid)}")
    return game


def ghost(client, log):
    server, game, conn = settled_session(client, log)
    conn.sendall(b'{"Type":"PlayerConnect","Username":"Ghost"}\r\n')
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    conn.close()
    back = accept(server, 10)
    time.sleep(1.5)
    print(f"ghost: back={'yes' if back else 'no'}; title: {title(game.pid)}")
    return game


def pending(client, log):
    server = listener(backlog=0)
    port = server.getsockname()[1]
    fillers = []
    for _ in range(8):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        filler.connect_ex(("127.0.0.1", port))
        fillers.append(filler)
    time.sleep(0.2)
    game = start_client(client, port, log)
    time.sleep(1.0)
    found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(game.pid), "--name", "Status"],
                           capture_output=True, text=True).stdout.split()
    window = found[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window])
    subprocess.run(["xdotool", "keydown", "--window", window, "d"])
    time.sleep(5)
    subprocess.run(["xdotool", "keyup", "--window", window, "d"])
    ours = None
    deadline = time.monotonic() + 30
    while ours is None and time.monotonic() < deadline:
        conn = accept(server, 15)
        if conn is None:
            break
        if conn.getpeername()[1] not in [f.getsockname()[1] for f in fillers]:
            ours = conn
    if ours is None:
        print("pending: the client never got in")
        return game
    data = drain(ours, 0.15)
    lines = data.split(b"\r\n")
    pings = sum(1 for line in lines if b'"Ping"' in line)
    ticks = sum(1 for line in lines if b'"PlayerTick"' in line)
    print(f"pending: first 150 ms after the accept: {len(data)} bytes, {pings} pings, {ticks} position reports")
    return game


SCENARIOS = {"half-close": half_close, "ghost": ghost, "pending": pending}


def main():
    client = sys.argv[1]
    for name in sys.argv[2:] or list(SCENARIOS):
        with open(os.devnull, "wb") as log:
            game = SCENARIOS[name](client, log)
            game.terminate()
            game.wait()


if __name__ == "__main__":
    main()
