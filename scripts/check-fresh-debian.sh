#!/usr/bin/env bash
# scripts/check-fresh-debian.sh: the README's two set-up commands on a clean minimal Debian 12
# (scripts/lib/fresh_debian.sh; root, network), from the committed tree (git HEAD) with the
# shared folder beside it as ../shared:
#   1. scripts/play.sh without a display, as over ssh: installs, builds, starts the dev server,
#      and the client says in one line that it needs a graphical session (exit code 1);
#   2. scripts/test.sh: every test, then the short fuzz run;
#   3. scripts/play.sh on an Xvfb for 30 s: the game window appears with the dev server's bots.
# Slow (half an hour and more on two cores), so not part of scripts/test.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
shared=$(cd "$repo/../shared" && pwd)

source "$repo/scripts/lib/fresh_debian.sh"
fresh_debian "$(mktemp -u /var/tmp/fresh-debian.XXXXXX)"
mkdir -p "$debian/root/game/repo"
git -C "$repo" archive --format=tar HEAD | tar -x -C "$debian/root/game/repo"
cp -a "$shared" "$debian/root/game/shared"

step() { echo; echo "== $* ($(date -u +%H:%M:%S))"; }
status=0

step "1. scripts/play.sh without a display"
in_debian 'cd /root/game/repo && scripts/play.sh' >"$debian/play-1.log" 2>&1 && code=0 || code=$?
tail -n 4 "$debian/play-1.log"
echo "exit code $code"
[[ $code -eq 1 ]] && grep -q '^game-client: needs a graphical session' "$debian/play-1.log" || status=1

step "2. scripts/test.sh"
in_debian 'cd /root/game/repo && scripts/test.sh' >"$debian/test.log" 2>&1 && code=0 || code=$?
grep -E '^(layers:|[0-9]+% tests passed|The following tests|.*\(Failed\)|.*\(Skipped\)|WARNING|== |Done|tests:)' "$debian/test.log" || true
tail -n 3 "$debian/test.log"
echo "exit code $code"
[[ $code -eq 0 ]] || status=1

step "3. scripts/play.sh on an Xvfb"
in_debian '
  cd /root/game/repo
  source scripts/lib/session.sh
  start_private_display
  timeout 30 scripts/play.sh >/tmp/play-3.log 2>&1 &
  play=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name "Ping:" 2>/dev/null | sed -n 1p)
    [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 3
  echo "game window: $(xdotool getwindowname "$window" 2>/dev/null || echo none)"
  wait "$play" || true
  tail -n 3 /tmp/play-3.log
  [ -n "$window" ]
' || status=1

step "done: $([[ $status -eq 0 ]] && echo "both commands work" || echo "FAILED")"
exit $status
