#!/usr/bin/env bash
# scripts/play.sh: installs what is missing, builds, starts the local dev server with a few bots
# (unless something already listens on port 8080) and then the game; stops the server on exit.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh play

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF >/dev/null
ninja -C build -j2 game-client game-server

listening() { (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; }
if ! listening; then
  build/game-server --bots "${BOTS:-3}" >/dev/null 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  for _ in $(seq 50); do listening && break; sleep 0.1; done
fi

build/game-client
