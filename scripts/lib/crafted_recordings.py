#!/usr/bin/env python3
"""Writes crafted recordings: scripts/lib/crafted_recordings.py OUTDIR SESSION [--small]

Recordings of the shapes that once cost a replay its memory, its time or its lines, for the
replay fuzzing (scripts/replay-fuzz.sh, SESSION a regression recording) and, made --small, the
recording reader's libFuzzer seeds (fuzz/corpus/recording_reader/crafted_*, SESSION its seed
`session`):

  quiet_stretch.rec       ten minutes without input: the clock read at 60 Hz and the time of day
                          every second, then one key (a replay that read ahead to the next input
                          held them all; ten minutes, not the hour of the replay's own test,
                          so that a sanitized check of a mutant that diverges at once, and
                          reads the file to its end for what the client asked, stays within
                          replay-fuzz.sh's time for one run);
  many_members.rec        lines of 105,000 distinct members, under 1 MiB each (a parser that looked
                          each name up among those before it took minutes a line);
  two_members.rec         SESSION (a recording, plain or gzip) compressed as two gzip members, as
                          `gzip -c a >> f` makes it;
  member_and_junk.rec     SESSION's first half as one member, then bytes that are no member;
  member_and_cut.rec      SESSION's first half as one member, then the rest as a member cut short,
                          as a writer that took the file up again and crashed leaves it.

--small makes each a few KB, the first two plain text for the fuzzer to change: two seconds of
quiet, lines of 300 members. The output is the same for the same input (gzip without a time in its
header).
"""
import gzip
import itertools
import os
import string
import sys

HEADER = (b'{"format":"game-client recording","version":3,"client":"0.1.0","server":"127.0.0.1:8080",'
          b'"width":635,"height":299,"scale":"","seed":"1","clock":5000000,"wall":1797000000000000,'
          b'"keys-path":"","keys":null}\n')
NAME_CHARACTERS = string.digits + string.ascii_letters


def compress(data):
    return gzip.compress(data, mtime=0)


def quiet_stretch(seconds):
    lines = [HEADER]
    read = 0
    for tick in range(seconds * 60 + 1):
        read += 4
        us = tick * 1_000_000 // 60
        lines.append(b'{"k":"clock","us":%d,"r":%d}\n' % (us, read))
        if tick % 60 == 0:
            lines.append(b'{"k":"wall","t":%d,"us":%d}\n' % (us // 1000, 1797000000000000 + us))
    t = us // 1000
    lines.append(b'{"k":"key-down","t":%d,"r":%d,"w":"game","key":87,"place":87}\n' % (t, read))
    lines.append(b'{"k":"end","t":%d,"r":%d}\n' % (t, read + 1))
    return b"".join(lines)


def many_members(members, lines):
    names = ("".join(name) for name in itertools.product(NAME_CHARACTERS, repeat=3))
    fields = b",".join(b'"%s":0' % name.encode() for name in itertools.islice(names, members))
    line = b'{"k":"wall","t":0,"us":1,' + fields + b"}\n"
    return HEADER + line * lines + b'{"k":"end","t":0,"r":1}\n'


def session_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data


def halves(text):
    lines = text.splitlines(keepends=True)
    middle = len(lines) // 2
    return b"".join(lines[:middle]), b"".join(lines[middle:])


def main():
    if len(sys.argv) < 3 or sys.argv[3:] not in ([], ["--small"]):
        sys.exit(__doc__)
    out, session, small = sys.argv[1], sys.argv[2], sys.argv[3:] == ["--small"]
    os.makedirs(out, exist_ok=True)
    first, rest = halves(session_text(session))
    rest_member = compress(rest)
    crafted = {
        "quiet_stretch.rec": quiet_stretch(2) if small else compress(quiet_stretch(600)),
        "many_members.rec": many_members(300, 2) if small else compress(many_members(105_000, 5)),
        "two_members.rec": compress(first) + rest_member,
        "member_and_junk.rec": compress(first) + b"junk\x00\xff" + bytes(64),
        "member_and_cut.rec": compress(first) + rest_member[:len(rest_member) // 2],
    }
    for name, data in crafted.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
