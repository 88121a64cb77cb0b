#!/usr/bin/env bash
# scripts/package.sh: builds the Debian package (Release, in build-package/) and prints its path.
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the programs link. The
# programs go to /usr/games, where Debian keeps games, and are built with the hardening flags
# Debian builds its own packages with (dpkg-buildflags: fortified functions, stack protector,
# read-only relocations bound at start).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

# Its messages on standard error: standard output is the path alone.
scripts/install-deps.sh package >&2

build=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the preprocessor's flags go with the compiler's.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
nice -n 10 ninja -C "$build" -j2 >/dev/null
output=$(cd "$build" && cpack -G DEB 2>&1)
package=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$output")
[[ -f $package ]] || { echo "$output" >&2; echo "package.sh: cpack made no package" >&2; exit 1; }
echo "$package"
