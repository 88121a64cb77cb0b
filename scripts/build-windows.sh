#!/usr/bin/env bash
# scripts/build-windows.sh [--test]: cross-compiles the Windows programs with Debian's mingw-w64
# and packs them, at the project's version, into build-windows/game-windows.zip with a short
# README and into the installer build-windows/game-client-VERSION-setup.exe (NSIS), installing
# what is missing. With --test it also builds the Windows test suites and runs them, the real
# game-client.exe and the installer under Wine (wine64) on a private Xvfb.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

# g++: the build machine's compiler, for the tool that draws the programs' icon; nsis: makensis.
# libz-mingw-w64-dev: zlib for the recordings, which are written compressed.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix g++ libasio-dev libz-mingw-w64-dev nsis)
# icoutils: wrestool, which reads the resources of the installed programs back.
# x11-xkb-utils: setxkbmap, for the client's run under a French and a Dvorak layout.
$run_tests && packages+=(googletest wine64 wine xvfb xauth x11-utils x11-xkb-utils xdotool icoutils imagemagick)
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build-windows
# With --test this is our gate, and warnings are errors; a plain build for the zip is a user's.
gate=$($run_tests && echo ON || echo OFF)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DGAME_TESTS=$gate -DGAME_WERROR=$gate >/dev/null
programs=(game-client.exe game-server.exe)
targets=(windows-zip windows-installer)
$run_tests && targets+=(all)
ninja -C "$build" -j2 "${targets[@]}"

# Nothing may need a DLL that Windows does not bring: the C++ runtime is linked in.
for program in "${programs[@]}"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$build/$program" | sed -n 's/^\s*DLL Name: //p' |
            grep -viE '^(kernel32|msvcrt|ws2_32|mswsock|user32|gdi32|advapi32|shell32|ole32|windowscodecs)\.dll$' || true)
  if [[ -n $foreign ]]; then
    echo "$program needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

source scripts/lib/project_version.sh
for output in "$build/game-windows.zip" "$build/game-client-$(project_version)-setup.exe"; do
  echo "built $output ($(stat -c %s "$output") bytes)"
done

if $run_tests; then
  scripts/test-windows.sh "$build"
fi
