#!/usr/bin/env bash
# scripts/play.sh [OPTIONS]: installs what is missing, builds, then starts the game with OPTIONS
# (`game-client --help` lists them). When the server is on this machine (no --server, or
# localhost, 127.x or ::1) and nothing listens on its port, it first starts the local dev server
# there with a few bots, and stops it on exit.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

# Only a graphical session can show the game: say so at once, before installing or building
# anything, in the client's own words. --help, --version and --check need no window.
needs_window=true
for arg in "$@"; do
  case $arg in -h | --help | --version | --check | --check=*) needs_window=false ;; esac
done
if $needs_window && [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "game-client: needs a graphical session (X11 or Wayland): DISPLAY and WAYLAND_DISPLAY are not set" >&2
  exit 1
fi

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
# Its host and port, as the client reads them: [IPv6]:PORT, [IPv6], a bare IPv6 address (two
# colons or more, no port), HOST:PORT or HOST.
port=""
case $address in
  \[*\]:*) host=${address%]:*} host=${host#[} port=${address##*]:} ;;
  \[*\]) host=${address#[} host=${host%]} ;;
  *:*:*) host=$address ;;
  *:*) host=${address%:*} port=${address##*:} ;;
  *) host=$address ;;
esac
dev_port=${port:-8080}
dev_host=127.0.0.1
[[ $host == 127.* || $host == ::1 ]] && dev_host=$host
if [[ $host =~ ^(|localhost|127\.[0-9.]+|::1)$ && $dev_port =~ ^[0-9]+$ ]]; then
  ensure_dev_server --bots "${BOTS:-3}"
fi
"$build/game-client" "$@"
