#!/usr/bin/env python3
"""A scripted game server that misbehaves, for recording a regression session against it.

Usage: scripts/hostile-server.py PORT
Listens on 127.0.0.1:PORT. To its first client it sends a login request, then, a little at a
time: lines that are no JSON, a line cut by a zero byte, Windows-1252 bytes in a name, players
far outside the window, Pongs whose epoc is junk or a day away, a line split across sends and
one that ends with a lone CR, and resets the connection after 3 s. The client's next
connection gets a login request and a flood of 300 players, then the server closes its sending
side. It ends once the third connection is accepted and closed.
"""
import socket
import struct
import sys
import time

STEPS = [
    b'{"Type":"Login"}\r\n',
    b'not json at all\r\n',
    b'{"Type":"PlayerConnect","Username":"Ab\x00cd"}\r\n',
    b'{"Type":"PlayerConnect","Username":"Z\xe9\xe8"}\r\n{"Type":"PlayerTick","Username":"Z\xe9\xe8","X":50,"Y":60}\r\n',
    b'{"Type":"PlayerConnect","Username":"far"}\r\n{"Type":"PlayerTick","Username":"far","X":99999999999,"Y":-5}\r\n',
    b'{"Type":"Pong","epoc":"12x"}\r\n{"Type":"Pong","epoc":"1"}\r\n',
    b'{"Type":"PlayerTick","User',
    b'name":"Z\xe9\xe8","X":300,"Y":200}\r\n{"Type":"PlayerTick","Username":"Z\xe9\xe8","X":310,"Y":210}\r',
    b'{"Type":"PlayerRemove","Username":"nobody"}\n{"Type":"PlayerRemove","Username":"far"}\r\n',
]


def main():
    port = int(sys.argv[1])
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    conn, _ = server.accept()
    for step in STEPS:
        conn.sendall(step)
        time.sleep(0.25)
    time.sleep(3 - 0.25 * len(STEPS))
    # A reset, not an orderly end.
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()
    conn, _ = server.accept()
    conn.sendall(b'{"Type":"Login"}\r\n')
    time.sleep(0.3)
    flood = b"".join(b'{"Type":"PlayerConnect","Username":"p%03d"}\r\n{"Type":"PlayerTick","Username":"p%03d","X":%d,"Y":%d}\r\n'
                     % (i, i, (i * 37) % 600, (i * 53) % 280) for i in range(300))
    conn.sendall(flood)
    time.sleep(2)
    conn.shutdown(socket.SHUT_WR)
    time.sleep(1)
    conn.close()
    conn, _ = server.accept()
    conn.close()


if __name__ == "__main__":
    main()
