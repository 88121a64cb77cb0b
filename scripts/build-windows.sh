#!/usr/bin/env bash
# scripts/build-windows.sh [--test]: cross-compiles the Windows programs with Debian's mingw-w64
# (installed when missing) and packs them into build-windows/game-windows.zip with a short
# README. With --test it also builds the Windows test suites and runs them under Wine (wine64,
# installed when missing) on a private Xvfb.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libasio-dev zip)
$run_tests && packages+=(googletest wine64 wine xvfb xauth x11-utils)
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
if $run_tests; then
  ninja -C "$build" -j2
else
  ninja -C "$build" -j2 "${programs[@]}"
fi

# Nothing may need a DLL that Windows does not bring: the C++ runtime is linked in.
for program in "${programs[@]}"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$build/$program" | sed -n 's/^\s*DLL Name: //p' |
            grep -viE '^(kernel32|msvcrt|ws2_32|mswsock|user32|gdi32|advapi32|shell32|ole32)\.dll$' || true)
  if [[ -n $foreign ]]; then
    echo "$program needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

package=$build/package
rm -rf "$package" "$build/game-windows.zip"
mkdir -p "$package"
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$package/$program" "$build/$program"
done
{
  echo "Multiplayer prototype for Windows (64-bit, Windows 10 or later)"
  echo
  [[ -f $package/game-client.exe ]] &&
    echo "game-client.exe  the game: connects to the server on localhost, port 8080; T shows its debug console."
  cat <<'TEXT'
game-server.exe  the local development server: game-server.exe --help lists its options.
                 "game-server.exe --bots 3" serves on 127.0.0.1:8080 with three simulated
                 players; Ctrl+C stops it.

The programs need no other file: copy them anywhere and run them.
TEXT
} > "$package/README.txt"
sed -i 's/$/\r/' "$package/README.txt"
(cd "$package" && zip -q -9 ../game-windows.zip ./*)
echo "built $build/game-windows.zip ($(stat -c %s "$build/game-windows.zip") bytes)"

if $run_tests; then
  scripts/test-windows.sh "$build"
fi
