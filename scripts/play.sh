#!/usr/bin/env bash
# scripts/play.sh [OPTIONS]: installs what is missing, builds, then starts the game with OPTIONS
# (`game-client --help` lists them). When the server is on this machine (no --server, or
# localhost or 127.x; the client speaks IPv4 only, so not ::1) and nothing listens on its port,
# it first starts the local dev server there with a few bots, and stops it on exit.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh play

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF >/dev/null
ninja -C build -j2 game-client game-server

build=$repo/build
server=$build/game-server
source "$repo/scripts/lib/session.sh"

# The server the client will use: the last --server wins, as in the client.
address=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    --server) address=${args[i + 1]:-} ;;
    --server=*) address=${args[i]#--server=} ;;
    -h | --help | --version) exec "$build/game-client" "$@" ;;
  esac
done
host=${address%:*}
dev_port=8080
[[ $address == *:* ]] && dev_port=${address##*:}
dev_host=127.0.0.1
[[ $host == 127.* ]] && dev_host=$host
if [[ $host =~ ^(|localhost|127\.[0-9.]+)$ && $dev_port =~ ^[0-9]+$ ]]; then
  ensure_dev_server --bots "${BOTS:-3}"
fi
"$build/game-client" "$@"
