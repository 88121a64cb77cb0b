#!/usr/bin/env python3
"""Writes a mutant of a recording: scripts/lib/mutate_recording.py SOURCE OUT SEED

SOURCE is a recording, plain or gzip; OUT gets the same session with one to four changes, the
kind a damaged disk, a hand edit or a hostile file makes: a number set to an edge (0, -1, the
largest the reader takes and one past it, 2^63 - 1), a line dropped, doubled, moved or cut in
two, a field's name or a line's kind changed, bytes flipped or junk put in, the file cut short
anywhere, and now and then the whole written compressed, in one gzip member or several, and then
cut short or followed by junk. A source of several members, or with bytes after its last, is
written in as many again, those bytes kept after them. The same SEED makes the same mutant; the
last line on standard output says what was changed.
"""
import gzip
import random
import re
import sys
import zlib

EDGES = [0, -1, 1, 59, 60, 999, 1000, 100_000, 100_001, 2**31 - 1, 2**32, 2**52, 2**52 + 1, 2**62, 2**63 - 1,
         -2**63, 10**12]
KINDS = [b"clock", b"wall", b"open", b"nonblock", b"connect", b"progress", b"send", b"peek", b"recv", b"peer",
         b"lookup", b"key-down", b"key-up", b"right-click", b"left-click", b"resize", b"focus-lost", b"activate",
         b"expose", b"close", b"frame", b"end", b"nothing"]
NAMES = [b"k", b"t", b"us", b"r", b"n", b"keep", b"d", b"e", b"nc", b"s", b"w", b"key", b"place", b"x", b"y",
         b"width", b"height", b"digest", b"title", b"log", b"addresses", b"to", b"state", b"ok", b"version",
         b"clock", b"wall"]
JUNK = [b"\x00", b"\r", b"\n", b"\"", b"\\", b"\\u0000", b"\xff\xfe", b"{", b"}", b",", b":", b"\x1b[2J", b"null",
        b"1e309", b"-0", b"\xc3\x28"]
NUMBER = re.compile(rb"-?\d+")
NAME = re.compile(rb"\"([a-z-]+)\":")


def edge_number(rng, lines):
    i = rng.randrange(len(lines))
    numbers = list(NUMBER.finditer(lines[i]))
    if not numbers:
        return f"no number in line {i + 1}"
    m = rng.choice(numbers)
    value = rng.choice(EDGES) if rng.random() < 0.7 else int(m.group()) + rng.choice([-2, -1, 1, 2, 1000])
    lines[i] = lines[i][:m.start()] + str(value).encode() + lines[i][m.end():]
    return f"line {i + 1}: {m.group().decode()} -> {value}"


def drop_line(rng, lines):
    i = rng.randrange(len(lines))
    del lines[i]
    return f"line {i + 1} dropped"


def double_line(rng, lines):
    i = rng.randrange(len(lines))
    lines.insert(i, lines[i])
    return f"line {i + 1} doubled"


def move_line(rng, lines):
    i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
    lines.insert(j, lines.pop(i))
    return f"line {i + 1} moved to {j + 1}"


def split_line(rng, lines):
    i = rng.randrange(len(lines))
    at = rng.randrange(len(lines[i]) + 1)
    lines[i:i + 1] = [lines[i][:at], lines[i][at:]]
    return f"line {i + 1} cut in two at {at}"


def rename_field(rng, lines):
    i = rng.randrange(len(lines))
    names = list(NAME.finditer(lines[i]))
    if not names:
        return f"no field in line {i + 1}"
    m = rng.choice(names)
    lines[i] = lines[i][:m.start(1)] + rng.choice(NAMES) + lines[i][m.end(1):]
    return f"line {i + 1}: field {m.group(1).decode()} renamed"


def change_kind(rng, lines):
    i = rng.randrange(1, len(lines)) if len(lines) > 1 else 0
    lines[i] = re.sub(rb"\"k\":\"[a-z-]+\"", b"\"k\":\"" + rng.choice(KINDS) + b"\"", lines[i], count=1)
    return f"line {i + 1}: kind changed"


def junk(rng, lines):
    i = rng.randrange(len(lines))
    at = rng.randrange(len(lines[i]) + 1)
    piece = rng.choice(JUNK)
    lines[i] = lines[i][:at] + piece + lines[i][at:]
    return f"line {i + 1}: {piece!r} put in at {at}"


def flip_bytes(rng, lines):
    i = rng.randrange(len(lines))
    line = bytearray(lines[i])
    for _ in range(rng.randint(1, 4)):
        if line:
            line[rng.randrange(len(line))] ^= 1 << rng.randrange(8)
    lines[i] = bytes(line)
    return f"line {i + 1}: bytes flipped"


MUTATIONS = [edge_number] * 4 + [drop_line, double_line, move_line, split_line, rename_field, change_kind, junk,
                                 flip_bytes]


def read_members(data):
    """The text of a recording, plain or in gzip members; how many whole members held it (0: plain);
    and what follows the last whole member (junk, or a member cut short), kept as it is."""
    if data[:2] != b"\x1f\x8b":
        return data, 0, b""
    text, members = b"", 0
    while data[:2] == b"\x1f\x8b":
        member = zlib.decompressobj(wbits=31)
        try:
            inflated = member.decompress(data)
        except zlib.error:
            break
        if not member.eof:
            break
        text, members, data = text + inflated, members + 1, member.unused_data
    return text, members, data


def compress_in_members(rng, data, members):
    """`data` as `members` gzip members, cut between lines."""
    lines = data.splitlines(keepends=True)
    cuts = sorted(rng.randrange(len(lines) + 1) for _ in range(members - 1))
    parts = [b"".join(lines[a:b]) for a, b in zip([0] + cuts, cuts + [len(lines)])]
    return b"".join(gzip.compress(part, mtime=0) for part in parts)


def main():
    source, out, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rng = random.Random(seed)
    with open(source, "rb") as f:
        data = f.read()
    data, members, tail = read_members(data)
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    done = [rng.choice(MUTATIONS)(rng, lines) for _ in range(rng.randint(1, 4)) if lines]
    data = b"".join(line + b"\n" for line in lines)
    if rng.random() < 0.15:
        at = rng.randrange(len(data) + 1)
        data = data[:at]
        done.append(f"cut short at byte {at}")
    if members > 1 or tail:
        # A file of several members, or with something after its last: written the same way again.
        data = compress_in_members(rng, data, max(members, 1)) + tail
        done.append(f"compressed in {max(members, 1)} member(s)" + (f", {len(tail)} bytes after them" if tail else ""))
    elif rng.random() < 0.15:
        count = rng.choice([1, 1, 2, 3])
        data = compress_in_members(rng, data, count)
        roll = rng.random()
        if roll < 0.4:
            at = rng.randrange(len(data) + 1)
            data = data[:at]
            done.append(f"compressed in {count} member(s), cut short at byte {at}")
        elif roll < 0.55:
            junk = rng.choice(JUNK) * rng.randint(1, 64)
            data += junk
            done.append(f"compressed in {count} member(s), then {junk[:8]!r}...")
        else:
            done.append(f"compressed in {count} member(s)")
    with open(out, "wb") as f:
        f.write(data)
    print("; ".join(done))


if __name__ == "__main__":
    main()
