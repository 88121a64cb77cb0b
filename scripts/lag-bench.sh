#!/usr/bin/env bash
# scripts/lag-bench.sh [SECONDS]  (default 30)
#
# How far behind the server the client's picture of the other players falls as the bots grow:
# for each bot count a fresh game-server --port 0 --bots N, and bench/lag_probe, which plays the
# whole client (headless, real clock) against it for SECONDS with an observer socket beside it,
# and measures over the last 10 s:
#   age     how old each remote avatar's target is (includes the 200 ms between bot reports);
#   behind  how long the newest report of that player has been waiting for the client (0 when
#           its target is the newest);
# with the client's frame rate, the lines it dispatched and the reports the server relayed per
# second, its reconnect attempts (the server cuts off a client with over 1 MiB queued), and the
# processor time of the client's thread as a share of one core.
# Environment: LAG_BUILD (build dir, default build-bench; configured Release with the benchmarks
# when it does not exist), LAG_BOTS (default "10 50 200 500"), LAG_RECORD=1 (the client records
# its session as game-client --record does; the last column is how fast the recording grows).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
if [[ ! $seconds =~ ^[0-9]+$ ]] || ((seconds < 10)); then
  echo "usage: $0 [SECONDS>=10]" >&2
  exit 2
fi
build=${LAG_BUILD:-$repo/build-bench}
bots_counts=${LAG_BOTS:-10 50 200 500}

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BENCH=ON -DGAME_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 game-server lag_probe >/dev/null

work=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

printf '%5s %8s | %8s %8s | %8s %8s | %4s %4s | %9s %9s | %9s | %6s\n' \
  bots avatars 'age med' worst 'behind' worst fps low 'lines/s' 'relayed/s' reconnects cpu
printf '%5s %8s | %8s %8s | %8s %8s | %4s %4s | %9s %9s | %9s | %6s\n' \
  '' '' ms ms 'med ms' ms med '' client server '' '% core'''
for bots in $bots_counts; do
  "$build/game-server" --port 0 --bots "$bots" >"$work/out" 2>"$work/err" &
  server=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening .*:\([0-9]*\)$/\1/p' "$work/out")
    [[ -n $port ]] && break
    sleep 0.05
  done
  if [[ -z $port ]]; then
    echo "game-server --bots $bots did not start:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  record=()
  [[ -n ${LAG_RECORD:-} ]] && record=(--record "$work/recording.txt")
  result=$("$build/bench/lag_probe" --port "$port" --seconds "$seconds" --window 10 "${record[@]}")
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
  # avatars N  age median A ms worst B ms  behind median C ms worst D ms  fps median E lowest F
  # dispatched G lines/s  relayed H reports/s  reconnect attempts I  samples J  cpu K %
  awk -v bots="$bots" '{ printf "%5s %8s | %8s %8s | %8s %8s | %4s %4s | %9s %9s | %9s | %6s%s\n",
    bots, $2, $5, $8, $12, $15, $19, $21, $23, $26, $30, $34, (NF >= 37 ? " | recording " $37 " B/s" : "") }' <<<"$result"
done
