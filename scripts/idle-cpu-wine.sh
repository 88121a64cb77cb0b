#!/usr/bin/env bash
# scripts/idle-cpu-wine.sh: scripts/idle-cpu.sh for game-client.exe under Wine: how much of one
# core the client's process and the wine server, which carries its window messages, use while
# nobody plays. Wine is not Windows: the figure says what Wine costs, not what Windows does.
# The client runs in a Wine prefix of this script's own (BUILD/wine-prefix-idle, made the first
# time), whose %APPDATA%\game-client is emptied first: no window.conf that the tests' prefix holds
# changes the window it measures.
#   BUILD=dir    the Windows build that holds game-client.exe (default: build-windows)
#   SERVER=file  the dev server to start when port 8080 is free (default: build/game-server)
#   SETTLE=s     seconds to wait before measuring (default 10)
#   WINDOW=s     seconds to measure over (default 10)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/${BUILD:-build-windows}
server=${SERVER:-$repo/build/game-server}
settle=${SETTLE:-10}
window=${WINDOW:-10}
[ -f "$build/game-client.exe" ] || { echo "no $build/game-client.exe: build it first" >&2; exit 1; }
source "$repo/scripts/lib/wine.sh" "$build/wine-prefix-idle"

source "$repo/scripts/lib/session.sh"
trap 'cleanup; stop_wine' EXIT
start_private_display
ensure_dev_server
WINE=$wine "$repo/cmake/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
appdata=$("$wine" winepath -u "$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null | tr -d '\r')
[ -n "$appdata" ] || { echo "no %APPDATA% in $WINEPREFIX" >&2; exit 1; }
rm -rf "$appdata/game-client"
"$wine" "$build/game-client.exe" >/dev/null 2>&1 &
client=$!
pids+=("$client")
sleep "$settle"
# The wine server of this prefix: others may run on the machine.
wineserver=
for pid in $(pgrep -f "^$wineserver"); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -x "WINEPREFIX=$WINEPREFIX" >/dev/null && wineserver=$pid
done
[ -n "$wineserver" ] || { echo "no wine server for $WINEPREFIX" >&2; exit 1; }

# utime + stime in clock ticks: fields 14 and 15, counted after the ")" that ends the name.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
c0=$(cpu_ticks "$client"); w0=$(cpu_ticks "$wineserver"); s0=$(date +%s.%N)
sleep "$window"
c1=$(cpu_ticks "$client"); w1=$(cpu_ticks "$wineserver"); s1=$(date +%s.%N)
awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v s0="$s0" -v s1="$s1" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { d = s1 - s0
           printf "idle CPU under Wine over %.1f s: game-client.exe %.2f %%, wineserver %.2f %% of one core\n",
                  d, 100 * c / hz / d, 100 * w / hz / d }'
