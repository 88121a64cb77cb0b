#!/usr/bin/env bash
# scripts/play.sh: installs what is missing, builds, starts the local dev server with a few bots
# (unless something already listens on port 8080) and then the game; stops the server on exit.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh play

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF >/dev/null
ninja -C build -j2 game-client game-server

build=$repo/build
server=$build/game-server
source "$repo/scripts/lib/session.sh"
ensure_dev_server --bots "${BOTS:-3}"
"$build/game-client"
