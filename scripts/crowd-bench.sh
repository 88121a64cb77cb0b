#!/usr/bin/env bash
# scripts/crowd-bench.sh [SECONDS]  (default 30)
#
# The real client against a full server: bench/crowd_probe plays a scripted server that
# announces 10,000 players and reports each of them every 200 ms (50,000 lines a second, each
# logged by the client to a pipe), on a private Xvfb with a settings folder of its own, and
# prints the client's frame rate, how long the lines wait to be logged, how fast a "Login" behind
# them is answered, and its CPU.
# Environment: CROWD_BUILD (build dir, default build-bench; configured Release with the
# benchmarks when it does not exist), CROWD_PLAYERS (default 10000), CROWD_RUNS (default 1).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
if [[ ! $seconds =~ ^[0-9]+$ ]] || ((seconds < 5)); then
  echo "usage: $0 [SECONDS>=5]" >&2
  exit 2
fi
build=${CROWD_BUILD:-$repo/build-bench}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BENCH=ON -DGAME_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 game-client crowd_probe >/dev/null

source "$repo/scripts/lib/session.sh"
use_own_settings_folder
start_private_display
for _ in $(seq "${CROWD_RUNS:-1}"); do
  "$build/bench/crowd_probe" --client "$build/game-client" --players "${CROWD_PLAYERS:-10000}" --seconds "$seconds"
done
