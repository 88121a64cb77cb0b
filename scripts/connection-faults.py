#!/usr/bin/env python3
"""Runs the real client against scripted servers that misbehave, and prints what a player and the
server would see:

  half-close  the server ends its sending side and keeps reading: the title and the connections
              the client makes in the 10 s after;
  ghost       a PlayerConnect arrives just before a reset: the title once the client is back;
  pending     the server's accept queue is full for 5 s while D is held: what the server receives
              once it accepts;
  silent      the server answers every Ping for 3 s, then sends nothing with the connection left
              open: the title each half second of the silence, and when the client comes back.

Usage: scripts/connection-faults.py GAME_CLIENT [SCENARIO...]
GAME_CLIENT may be game-client.exe, which runs under wine (in the WINEPREFIX of the environment).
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
    program = ["wine", client] if client.endswith(".exe") else [client]
    return subprocess.Popen(program + ["--server", f"127.0.0.1:{port}"], stdout=log, stderr=subprocess.STDOUT)


def accept(sock, timeout):
    ready, _, _ = select.select([sock], [], [], timeout)
    return sock.accept()[0] if ready else None


def title(pid):
    # Wine's windows carry the pid of a process of its own, not the one started here.
    by_pid = [] if pid is None else ["--pid", str(pid)]
    found = subprocess.run(["xdotool", "search"] + by_pid + ["--name", "Status"], capture_output=True, text=True)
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


def silent(client, log):
    server = listener()
    game = start_client(client, server.getsockname()[1], log)
    conn = accept(server, 20)
    window_pid = None if client.endswith(".exe") else game.pid
    pending_bytes = b""
    last_answer = None
    end = time.monotonic() + 3
    while time.monotonic() < end:
        ready, _, _ = select.select([conn], [], [], 0.05)
        if not ready:
            continue
        pending_bytes += conn.recv(65536)
        *lines, pending_bytes = pending_bytes.split(b"\r\n")
        for line in lines:
            if line.startswith(b'{"Type":"Ping"'):
                conn.sendall(b'{"Type":"Pong", ' + line[line.index(b'"epoc":'):] + b"\r\n")
                last_answer = time.monotonic()
    if last_answer is None:
        print("silent: the client sent no Ping in 3 s")
        return game
    for half_seconds in range(1, 9):
        time.sleep(max(0.0, last_answer + half_seconds / 2 - time.monotonic()))
        print(f"silent: {half_seconds / 2:.1f} s after the last answer: {title(window_pid)}")
    back = accept(server, max(0.0, last_answer + 40 - time.monotonic()))
    if back is None:
        print("silent: no new connection within 40 s of the last answer")
    else:
        print(f"silent: a new connection {time.monotonic() - last_answer:.1f} s after the last answer; "
              f"title 1 s later: {(time.sleep(1), title(window_pid))[1]}")
    return game


SCENARIOS = {"half-close": half_close, "ghost": ghost, "pending": pending, "silent": silent}


def main():
    client = sys.argv[1]
    for name in sys.argv[2:] or list(SCENARIOS):
        with open(os.devnull, "wb") as log:
            game = SCENARIOS[name](client, log)
            game.terminate()
            game.wait()


if __name__ == "__main__":
    main()
