#!/usr/bin/env bash
# scripts/check-layers.sh: the client's folders are libraries linked one way. Each folder may
# include headers of its own and of the folders listed for it below, never others:
#   text               nothing
#   platform/canvas    nothing
#   platform/core      text platform/canvas
#   platform/socket    text platform/core
#   platform/config    text
#   platform/headless  text platform/canvas platform/core
#   platform/sdl       text platform/canvas platform/core
#   platform/win32     text platform/canvas platform/core
#   protocol           text
#   client             text platform protocol
#   net                text platform protocol client
#   play               text platform protocol client net
#   ui                 text platform protocol client          (beside net and play, not above them)
#   record             text platform                          (the recording's layers at the seams)
#   app                everything: it only wires the layers together
#   server             text protocol
# where "platform" for a layer above it means canvas, core, socket and config: no layer names a
# back end, the build picks one. Within platform/, a system's headers belong to its own files:
# SDL2, cairo and X11 to platform/sdl, the Windows API to platform/win32 and the *_win32.cpp
# halves, POSIX to platform/sdl and the *_posix.cpp halves.
# (tests, benchmarks and fuzz targets may include anything).
# Prints every include that breaks the rule and exits 1 when there is one.
set -euo pipefail
shopt -s extglob
cd "$(dirname "$0")/.."

above_platform="platform/canvas platform/core platform/socket platform/config"
declare -A allowed=(
  [text]="text"
  [platform/canvas]="platform/canvas"
  [platform/core]="text platform/canvas platform/core"
  [platform/socket]="text platform/core platform/socket"
  [platform/config]="text platform/config"
  [platform/headless]="text platform/canvas platform/core platform/headless"
  [platform/sdl]="text platform/canvas platform/core platform/sdl"
  [platform/win32]="text platform/canvas platform/core platform/win32"
  [protocol]="text protocol"
  [client]="text $above_platform protocol client"
  [net]="text $above_platform protocol client net"
  [play]="text $above_platform protocol client net play"
  [ui]="text $above_platform protocol client ui"
  [record]="text $above_platform record"
  [app]="text $above_platform protocol client net play ui record app"
  [server]="text protocol server"
)

# The folder a header of ours belongs to: platform/<concern>, or the top folder.
owner() {
  case $1 in
    platform/*/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

status=0
for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS=: read -r file line included; do
    target=$(owner "$included")
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ includes $included, which it may not" >&2
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_0-9]+/[^"]+"' "$folder" --include='*.h' --include='*.cpp' |
           sed -E 's/:#include "/:/; s/"$//')
done

# System headers within the platform: file pattern that may include them, then the headers.
system_rule() {
  local may=$1 headers=$2
  while IFS=: read -r file line included; do
    [[ $file == $may ]] && continue
    echo "$file:$line: includes $included, which only $may may" >&2
    status=1
  done < <(grep -rnoE "^#include <($headers)[^>]*>" platform --include='*.h' --include='*.cpp' |
           sed -E 's/:#include </:/; s/>$//')
}
system_rule 'platform/sdl/*' 'SDL|cairo|X11/'
system_rule '@(platform/win32/*|*_win32.cpp)' 'windows\.h|winsock2\.h|ws2tcpip\.h|io\.h'
system_rule '@(platform/sdl/*|*_posix.cpp)' 'unistd\.h|netdb\.h|arpa/|netinet/|sys/|poll\.h'

[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
