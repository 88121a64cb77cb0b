#!/usr/bin/env bash
# scripts/record-regressions.sh [BUILD]  (default build-dev)
#
# Records the regression sessions that tests/recordings/ holds and the tests replay with
# --check, with the real client under a private Xvfb, driven by xdotool:
#   bots_and_reconnect.rec  the dev server with three bots: F2 (the network graph shown, over
#                           the bots), W/A/S/D, Shift, T (the console shown, the focus to it and
#                           back, T again), the server restarted (W held while it is down, then a
#                           reconnect), E, under a French layout the key at W's place (Z there),
#                           and F2 again (the graph hidden);
#   silent_server.rec       scripts/silent-server.py: Pings answered for 3 s, then silence with
#                           the connection open: the stalled Ping in the title, the connection
#                           lost after 30 s, and the client back 3 s later;
#   hostile_server.rec      scripts/hostile-server.py: junk lines, a reset, a flood, a half-close,
#                           with the network graph shown (F2), W, D and A held along the way;
#   full_screen.rec         the dev server with three bots under openbox: F11 (the window on the
#                           whole screen, the status line over the top of the game area), F2,
#                           D, Alt+Enter (back to the window), A;
#   every_address.rec       (as root) a server name whose first address refuses: dual.test, from
#                           a hosts file and a gai.conf of our own in a mount namespace of the
#                           client's own, is 127.0.0.1 (nothing listens) and then ::1 (the dev
#                           server with three bots); D;
#   made_on_windows.rec     build-windows/game-client.exe under Wine (when it has been built,
#                           scripts/build-windows.sh) against the dev server: F2, D, W, Alt+F4.
# A recording is a session as it happened, so a new one differs from the last in every byte;
# record anew when the client's behaviour changes on purpose, and say why in the commit. The
# recordings of an older format in tests/recordings/format1/ are never made anew: they are kept
# as they were made, for the replay of files players keep.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-dev}
out=$repo/tests/recordings
server=$build/game-server
source "$repo/scripts/lib/session.sh"
ninja -C "$build" -j2 game-client game-server >/dev/null
use_own_settings_folder
start_private_display
mkdir -p "$out"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

game_window() {
  for _ in $(seq 50); do
    local window
    window=$(xdotool search --name "Ping" 2>/dev/null | sed -n 1p) && [[ -n $window ]] && { echo "$window"; return; }
    sleep 0.1
  done
}

# focus WINDOW: the keyboard to WINDOW. The private Xvfb has no window manager to ask, so the
# focus is set directly when activating is refused.
focus() {
  timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null || timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# record NAME PORT: the client recording into NAME while the caller plays; `client` its pid.
record() {
  "$build/game-client" --server "127.0.0.1:$2" --record "$out/$1" >/dev/null 2>&1 &
  client=$!
  pids+=("$client")
}

stop_client() {
  kill -TERM "$client"
  wait "$client"
}

# With bots and a reconnect.
port=$(free_port)
"$server" --port "$port" --bots 3 >/dev/null 2>&1 &
bots=$!
sleep 0.5
record bots_and_reconnect.rec "$port"
window=$(game_window)
sleep 1
focus "$window"
# The network graph's text, drawn by cairo or GDI in each system's fonts, over the bots.
xdotool key F2
xdotool keydown d; sleep 0.7; xdotool keyup d
xdotool keydown s keydown shift; sleep 0.5; xdotool keyup s keyup shift
xdotool key t; sleep 0.5
focus "$window"
xdotool key t
kill "$bots"; wait "$bots" 2>/dev/null || true
# Moving while disconnected, so that a digest falls there too.
xdotool keydown w; sleep 1.5; xdotool keyup w
"$server" --port "$port" --bots 3 >/dev/null 2>&1 &
pids+=($!)
sleep 3.5
xdotool key e; xdotool keydown a; sleep 0.4; xdotool keyup a
# A French layout: Z is where a US keyboard has W, and moves up by its place.
setxkbmap fr
xdotool keydown z; sleep 0.6; xdotool keyup z
setxkbmap us
xdotool key F2
sleep 1
stop_client

# A server that falls silent: the title counts the stalled Ping's wait, and 30 s after the last
# byte the connection is lost and made anew.
port=$(free_port)
"$repo/scripts/silent-server.py" "$port" &
silent=$!
pids+=("$silent")
sleep 0.5
record silent_server.rec "$port"
window=$(game_window)
focus "$window"
xdotool keydown w; sleep 0.6; xdotool keyup w
# Moving while the server is silent, so that digests fall in the stall: a digest falls every 60
# frames that show something new, and the avatar stays inside the window (180 px a second).
sleep 5
xdotool keydown d; sleep 2.5; xdotool keyup d
sleep 13
xdotool keydown a; sleep 1; xdotool keyup a
# Back 33 s after the last answer, while the server answers again.
sleep 14.5
xdotool keydown s; sleep 0.6; xdotool keyup s
xdotool keydown a; sleep 1.2; xdotool keyup a
wait "$silent" || true
sleep 1
stop_client

# Against the hostile server.
port=$(free_port)
"$repo/scripts/hostile-server.py" "$port" &
hostile=$!
pids+=("$hostile")
sleep 0.5
record hostile_server.rec "$port"
window=$(game_window)
focus "$window"
xdotool key F2
# Moving through the junk lines and the flood: only frames whose picture changed count, and
# the session needs frames for its digests.
xdotool keydown w; sleep 0.3; xdotool keyup w
xdotool keydown d; sleep 2; xdotool keyup d
sleep 1.5
xdotool keydown a; sleep 2; xdotool keyup a
wait "$hostile" || true
sleep 1
stop_client

recordings=(bots_and_reconnect.rec silent_server.rec hostile_server.rec)

# Full screen, which takes a window manager: the status line over the game, the system's text
# like the network graph's, and the sizes the desktop gave.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  openbox=$!
  pids+=("$openbox")
  sleep 1
  port=$(free_port)
  "$server" --port "$port" --bots 3 >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  record full_screen.rec "$port"
  window=$(game_window)
  sleep 1
  focus "$window"
  xdotool key F11; sleep 1
  xdotool key F2
  # Long enough in full screen for digests to fall there, at any frame rate.
  xdotool keydown d; sleep 2.5; xdotool keyup d
  sleep 2
  xdotool key alt+Return; sleep 1
  xdotool keydown a; sleep 1.2; xdotool keyup a
  sleep 1
  stop_client
  kill "$openbox"; wait "$openbox" 2>/dev/null || true
  recordings+=(full_screen.rec)
fi

# A name whose first address refuses, the second reached at once.
if [[ $(id -u) -eq 0 ]]; then
  names=$(mktemp -d)
  printf '127.0.0.1 localhost\n127.0.0.1 dual.test\n::1 dual.test\n' >"$names/hosts"
  printf 'precedence ::ffff:0:0/96 100\n' >"$names/gai.conf"
  port=$(free_port)
  "$server" --bind ::1 --port "$port" --bots 3 >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  unshare --mount sh -c 'mount --bind "$0/hosts" /etc/hosts && mount --bind "$0/gai.conf" /etc/gai.conf && exec "$@"' \
    "$names" "$build/game-client" --server "dual.test:$port" --record "$out/every_address.rec" >/dev/null 2>&1 &
  client=$!
  pids+=("$client")
  window=$(game_window)
  sleep 1
  focus "$window"
  xdotool keydown d; sleep 0.7; xdotool keyup d
  sleep 5
  stop_client
  rm -r "$names"
  recordings+=(every_address.rec)
fi

# The Windows build's own recording, under Wine.
windows_client=$repo/build-windows/game-client.exe
if [[ -f $windows_client ]]; then
  source "$repo/scripts/lib/wine.sh" "$repo/build-windows/wine-prefix"
  port=$(free_port)
  "$server" --port "$port" --bots 3 >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  "$wine" "$windows_client" --server "127.0.0.1:$port" --record "Z:${out//\//\\}\\made_on_windows.rec" >/dev/null 2>&1 &
  client=$!
  pids+=("$client")
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "Client Connected" 2>/dev/null | sed -n 1p || true)
    [[ -n $window ]] && break
    sleep 0.2
  done
  sleep 2
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key F2
  xdotool keydown d; sleep 0.8; xdotool keyup d
  xdotool keydown w; sleep 0.4; xdotool keyup w
  sleep 3
  xdotool key --window "$window" alt+F4
  wait "$client" || true
  "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true
  recordings+=(made_on_windows.rec)
fi

for recording in "${recordings[@]}"; do
  "$build/game-client" --replay "$out/$recording" --check
done
