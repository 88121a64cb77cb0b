#!/usr/bin/env bash
# scripts/test-windows-shots.sh [BUILD]: runs BUILD/game-client.exe (default build-windows) under
# Wine on a private Xvfb, with no server to reach, and checks through real X events that
#   - F12 writes a PNG of the game area (635 x 299) into the Pictures folder, at the path the one
#     console line names,
#   - under Wine's desktop (wine explorer /desktop=game,1000x700) the window opens where
#     %APPDATA%\game-client\window.conf says, its avatar drawn there, and closing it (Alt+F4)
#     keeps the same place; a place off the desktop opens at the usual place, which closing keeps.
# Each wait is bounded; the whole run takes about a minute.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}
[[ -f $build/game-client.exe ]] || { echo "no $build/game-client.exe" >&2; exit 1; }

source scripts/lib/wine.sh "$repo/$build/wine-prefix"
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?" >&2' ERR
logs=$build/shots-test
rm -rf "$logs" && mkdir -p "$logs"

source scripts/lib/session.sh
trap 'cleanup; stop_wine' EXIT
start_private_display "${GAME_TEST_DISPLAY:-}"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
WINE=$wine cmake/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
title_has() { xdotool search --name "$1" >/dev/null 2>&1; }
# A PNG file's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }

appdata=$(unix_path "$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
place_file=$appdata/game-client/window.conf
# The window at its usual place and size, whatever an earlier run left.
rm -f "$place_file"

# F12: the picture where the console line says, as large as the game area.
"$wine" "$build/game-client.exe" --server 127.0.0.1:1 >"$logs/f12.out" 2>"$logs/f12.err" &
pid=$!
pids+=("$pid")
wait_for 60 title_has "Ping:" || fail "no game window"
window=$(xdotool search --name "Ping:" | sed -n 1p)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
xdotool key F12
saved() { LC_ALL=C grep -q 'Screenshot saved: ' "$logs/f12.out"; }
wait_for 10 saved || fail "no \"Screenshot saved\" line: $(cat "$logs/f12.out")"
path=$(LC_ALL=C sed -n 's/^Screenshot saved: \(.*\)\r$/\1/p' "$logs/f12.out" | sed -n 1p)
file=$(unix_path "$path")
[[ -f $file ]] || fail "$path ($file) is not there"
[[ $path == *'\Pictures\game-client-'*.png ]] || fail "$path is not in the Pictures folder"
[[ $(png_size "$file") == 635x299 ]] || fail "$file is $(png_size "$file"), not 635x299"
echo "F12: $path, a PNG of $(png_size "$file")"
cp "$file" "$logs/" && rm -f "$file"
kill "$pid" && wait "$pid" 2>/dev/null || true
stop_wine

# The window place under Wine's desktop.
mkdir -p "$(dirname "$place_file")"
kept() { grep -v '^#' "$place_file" | tr '\n' ' '; }
# desktop_run NAME X Y: the game in a Wine desktop, closed with Alt+F4 once its avatar shows; the
# green pixels' box on the desktop in $green.
desktop_run() {
  # Recorded, for the console line its start said: the recording's header keeps it, where Wine 10's
  # desktop does not pass the program's standard output on.
  local recording
  recording=$(realpath -m "$logs/desktop-$1.rec")
  "$wine" explorer /desktop=game,1000x700 "$build/game-client.exe" --server 127.0.0.1:1 \
    --record "Z:${recording//\//\\}" >"$logs/desktop.out" 2>"$logs/desktop.err" &
  local pid=$!
  pids+=("$pid")
  wait_for 60 title_has "game - Wine desktop" || fail "no Wine desktop"
  local desktop
  desktop=$(xdotool search --name "game - Wine desktop" | sed -n 1p)
  shown() {
    import -window "$desktop" "$logs/desktop.png" 2>/dev/null &&
      green=$(convert "$logs/desktop.png" -crop 1000x500+0+200 +repage -fill black -fuzz 1% +opaque '#008000' \
        -trim info:- 2>/dev/null |
        awk '{print $3 " " $4}') && [[ -n $green && $green != "1x1 "* ]]
  }
  wait_for 30 shown || fail "the avatar never showed on the Wine desktop"
  cp "$logs/desktop.png" "$logs/desktop-$1.png"
  # A click on the title bar (at $2, $3 of the desktop) makes the game the active window, which
  # Alt+F4 closes; a key pressed before Wine took the click is tried again.
  local attempt
  for attempt in 1 2 3; do
    xdotool mousemove --window "$desktop" "$2" "$3" click 1
    sleep 0.5
    xdotool key alt+F4
    wait_for 5 eval '! kill -0 '"$pid"' 2>/dev/null' && break
  done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not close the game"
  stop_wine
}
printf 'left = 200\ntop = 150\nwidth = 700\nheight = 400\n' >"$place_file"
desktop_run kept 500 160
echo "opened from 200, 150, 700 x 400: avatar at $green; kept: $(kept)"
[[ $(kept) == "left = 200 top = 150 width = 700 height = 400 " ]] || fail "the place kept changed: $(kept)"
# The avatar's inside, at (56, 200) of the client area and some 60 px across, with the client area
# inside the frame at 200, 150: below the title bar, inside the left border. The desktop's top
# 200 rows are left out, where the title bar shows the icon, green too.
[[ $green =~ ^([0-9]+)x([0-9]+)\ [0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || fail "the avatar is $green"
w=${BASH_REMATCH[1]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
((w > 55 && x > 256 && x < 256 + 16 && y + 200 > 350 && y + 200 < 350 + 45)) ||
  fail "the avatar is $w px wide at $x, $((y + 200)): not in a window at 200, 150"
printf 'left = 5000\ntop = 150\nwidth = 700\nheight = 400\n' >"$place_file"
desktop_run usual 300 10
echo "opened from 5000, 150 (off the desktop): avatar at $green; kept: $(kept)"
[[ $(kept) == "left = 0 top = 0 width = 635 height = 299 " ]] || fail "not the usual place: $(kept)"
off_desktop_line='is on no screen now; the window opens at its usual place'
LC_ALL=C grep -q "$off_desktop_line" "$logs/desktop.out" || zcat "$logs/desktop-usual.rec" | LC_ALL=C grep -q "$off_desktop_line" ||
  fail "no console line for the place off the desktop, in its output or its recording's header"
rm -f "$place_file"
echo "PASS: screenshots and the window's place under Wine"
