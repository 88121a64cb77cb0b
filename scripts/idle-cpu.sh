#!/usr/bin/env bash
# scripts/idle-cpu.sh: how much of one core the real client uses while nobody plays. Starts it on
# a private Xvfb with a settings folder of its own (and the dev server on port 8080 when nothing
# listens there), lets it settle, then reads its user and system CPU time from /proc over a fixed window.
#   BUILD=dir    the build directory that holds game-client (default: build)
#   SERVER=file  the dev server to start when port 8080 is free (default: game-server beside it)
#   SETTLE=s     seconds to wait before measuring (default 10)
#   WINDOW=s     seconds to measure over (default 10)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/${BUILD:-build}
server=${SERVER:-$build/game-server}
settle=${SETTLE:-10}
window=${WINDOW:-10}
[ -x "$build/game-client" ] || { echo "no $build/game-client: build it first" >&2; exit 1; }

source "$repo/scripts/lib/session.sh"
use_own_settings_folder
start_private_display
ensure_dev_server
start_client
sleep "$settle"

# utime + stime in clock ticks: fields 14 and 15, counted after the ")" that ends the name.
cpu_ticks() { sed 's/.*) //' "/proc/$client/stat" | awk '{print $12 + $13}'; }
t0=$(cpu_ticks); s0=$(date +%s.%N)
sleep "$window"
t1=$(cpu_ticks); s1=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$(getconf CLK_TCK)" -v exe="$build/game-client" \
  'BEGIN { printf "idle CPU of %s: %.2f %% of one core over %.1f s\n", exe, 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
