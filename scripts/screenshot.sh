#!/usr/bin/env bash
# scripts/screenshot.sh: docs/screenshot.png from a real session. Starts the dev server with three
# bots on port 8080 (unless something already listens there), the client on a private Xvfb with a
# settings folder of its own (the window at its usual place and size, whatever the player left),
# waits for the bots to show up and captures the game window. A window manager would draw the
# title bar, which is the client's whole heads-up display; Xvfb has none, so the title is drawn
# above the capture instead (without its leading emoji, which the installed fonts lack).
#   BUILD=dir    the build directory that holds game-client (default: build)
#   SERVER=file  the dev server to start when its port is free (default: game-server beside it)
#   WAIT=s       seconds between the window appearing (or the walk's end) and the capture (default 3)
#   PORT=n       the dev server's port on 127.0.0.1, which the client is told (default 8080)
#   GRAPH=1      docs/network-graph.png instead: F2 shows the network graph, the avatar walks right
#                and back so that its reports show too, and the capture follows WAIT seconds
#                later, while the walk is still inside the graph's 10 s
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/${BUILD:-build}
server=${SERVER:-$build/game-server}
graph=${GRAPH:-}
out=$repo/docs/screenshot.png
[ -z "$graph" ] || out=$repo/docs/network-graph.png
dev_port=${PORT:-8080}
[ -x "$build/game-client" ] || { echo "no $build/game-client: build it first" >&2; exit 1; }

source "$repo/scripts/lib/session.sh"
use_own_settings_folder
start_private_display
ensure_dev_server --bots 3
start_client --server "127.0.0.1:$dev_port"
window=
for _ in $(seq 100); do
  window=$(xdotool search --all --pid "$client" --name 'Ping:' 2>/dev/null | sed -n 1p || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not appear" >&2; exit 1; }
if [ -n "$graph" ]; then
  # Keys typed through the X server, as a keyboard would, to the window with the focus.
  xdotool windowfocus --sync "$window"
  sleep 1
  xdotool key F2
  for key in d a; do
    xdotool keydown "$key"
    sleep 1.5
    xdotool keyup "$key"
    sleep 1
  done
fi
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
