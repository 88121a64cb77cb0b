#!/usr/bin/env bash
# scripts/package.sh: builds the Debian package (Release, in build-package/) and prints its path.
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the programs link.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh package

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF >/dev/null
nice -n 10 ninja -C "$build" -j2 >/dev/null
output=$(cd "$build" && cpack -G DEB 2>&1)
package=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$output")
[[ -f $package ]] || { echo "$output" >&2; echo "package.sh: cpack made no package" >&2; exit 1; }
echo "$package"
