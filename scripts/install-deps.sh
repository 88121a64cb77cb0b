#!/usr/bin/env bash
# scripts/install-deps.sh play|test|package
# Installs the Debian 12 packages that playing or testing needs, when any is missing.
set -euo pipefail

# netbase: /etc/services, through which the client and its tests read port names.
# zlib1g-dev: the recordings are written compressed.
build=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libcairo2-dev libasio-dev zlib1g-dev fonts-dejavu-core netbase)
case "${1:-}" in
  play) packages=("${build[@]}") ;;
  test)
    # libicu-dev: the reference that the letter and digit table is checked against, in one test.
    # clang-format-14, clang-tidy-14: the style check (scripts/check-style.sh).
    # llvm: llvm-symbolizer, which clang's sanitizers and libFuzzer need to name a finding's
    # functions and lines (clang does not bring it).
    # help2man, desktop-file-utils, appstream: the manual pages' and the desktop metadata's tests;
    # lintian: the Debian package's check. x11-xkb-utils: setxkbmap, which puts the test display
    # on a French or a Dvorak layout. git: the style check lists the files it checks with it.
    # util-linux, mount: unshare and mount, which give a test its own network and /etc files.
    # python3: the style check's and the replay fuzzing's helpers. openbox: a window manager,
    # which full screen (F11) and the test of the window's place need.
    packages=("${build[@]}" libicu-dev googletest libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
      clang libclang-rt-14-dev llvm clang-format-14 clang-tidy-14 xvfb xauth x11-utils x11-xkb-utils xdotool imagemagick procps
      help2man desktop-file-utils appstream lintian git util-linux mount python3 openbox)
    ;;
  # dpkg-shlibdeps (dpkg-dev) works out the package's dependencies; CPack looks at files with file.
  package) packages=("${build[@]}" dpkg-dev file) ;;
  *) echo "usage: $0 play|test|package" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
