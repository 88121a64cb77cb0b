#!/usr/bin/env bash
# scripts/idle-cpu.sh: how much of one core the real client uses while nobody plays. Starts it on
# a private Xvfb (and the dev server on port 8080 when nothing listens there), lets it settle,
# then reads its user and system CPU time from /proc over a fixed window.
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

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# A display number nobody holds.
for n in $(seq 150 250); do [ -e "/tmp/.X$n-lock" ] || break; done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

listening() { (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; }
if listening; then
  echo "note: a server already listens on 8080; its players and bots count against the client" >&2
else
  [ -x "$server" ] || { echo "nothing listens on 8080 and there is no $server" >&2; exit 1; }
  "$server" --port 8080 >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do listening && break; sleep 0.1; done
fi

"$build/game-client" >/dev/null 2>&1 &
client=$!
pids+=("$client")
sleep "$settle"

# utime + stime in clock ticks: fields 14 and 15, counted after the ")" that ends the name.
cpu_ticks() { sed 's/.*) //' "/proc/$client/stat" | awk '{print $12 + $13}'; }
t0=$(cpu_ticks); s0=$(date +%s.%N)
sleep "$window"
t1=$(cpu_ticks); s1=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$(getconf CLK_TCK)" -v exe="$build/game-client" \
  'BEGIN { printf "idle CPU of %s: %.2f %% of one core over %.1f s\n", exe, 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
