#!/usr/bin/env bash
# scripts/screenshot.sh: docs/screenshot.png from a real session. Starts the dev server with three
# bots on port 8080 (unless something already listens there), the client on a private Xvfb,
# waits for the bots to show up and captures the game window. A window manager would draw the
# title bar, which is the client's whole heads-up display; Xvfb has none, so the title is drawn
# above the capture instead (without its leading emoji, which the installed fonts lack).
#   BUILD=dir    the build directory that holds game-client (default: build)
#   SERVER=file  the dev server to start when port 8080 is free (default: game-server beside it)
#   WAIT=s       seconds between the window appearing and the capture (default 3)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/${BUILD:-build}
server=${SERVER:-$build/game-server}
out=$repo/docs/screenshot.png
[ -x "$build/game-client" ] || { echo "no $build/game-client: build it first" >&2; exit 1; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

for n in $(seq 150 250); do [ -e "/tmp/.X$n-lock" ] || break; done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

listening() { (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; }
if listening; then
  echo "note: using the server that already listens on 8080" >&2
else
  [ -x "$server" ] || { echo "no $server" >&2; exit 1; }
  "$server" --port 8080 --bots 3 >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do listening && break; sleep 0.1; done
fi

"$build/game-client" >/dev/null 2>&1 &
client=$!
pids+=("$client")
window=
for _ in $(seq 100); do
  window=$(xdotool search --all --pid "$client" --name 'Ping:' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not appear" >&2; exit 1; }
sleep "${WAIT:-3}"

mkdir -p "$(dirname "$out")"
title=$(xdotool getwindowname "$window")
capture=$(mktemp --suffix=.png)
import -window "$window" "$capture"
convert "$capture" -background '#ffffff' -gravity north -splice 0x28 \
  -font DejaVu-Sans -pointsize 12 -fill black -gravity northwest \
  -annotate +8+7 "$(printf '%s' "$title" | sed 's/^\xF0\x9F\x8F\x93//')" \
  -bordercolor '#a0a0a0' -border 1 "$out"
rm -f "$capture"
echo "$out: $title"
