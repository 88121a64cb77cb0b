#!/usr/bin/env bash
# scripts/install-deps.sh play|test|package
# Installs the Debian packages that playing, testing or packaging needs, when any is missing, on
# Debian 12 (bookworm) or 13 (trixie). The LLVM tools are taken at the version the release's
# clang is (14 on Debian 12, 19 on Debian 13), never at a version name one of them lacks.
set -euo pipefail

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
lists_updated=false
update_lists() {
  $lists_updated && return 0
  $sudo apt-get update -qq
  lists_updated=true
}

# The major version of the LLVM that the release's `clang` package brings: the installed clang's
# when there is one, else the one its package depends on.
llvm_version() {
  local version=""
  if command -v clang >/dev/null; then
    version=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
  fi
  if [[ -z $version ]]; then
    apt-cache depends clang 2>/dev/null | grep -q 'Depends: clang-[0-9]' || update_lists
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  fi
  [[ -n $version ]] || { echo "install-deps: cannot tell which LLVM this release's clang is" >&2; exit 1; }
  echo "$version"
}

# netbase: /etc/services, through which the client and its tests read port names.
# zlib1g-dev: the recordings are written compressed.
build=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libcairo2-dev libasio-dev zlib1g-dev fonts-dejavu-core netbase)
case "${1:-}" in
  play) packages=("${build[@]}") ;;
  test)
    # libicu-dev: the reference that the letter and digit table is checked against, in one test.
    # clang-format-N, clang-tidy-N: the style check (scripts/check-style.sh), at the release's
    # LLVM version N, as libclang-rt-N-dev (the sanitizers' and libFuzzer's runtime).
    # llvm: llvm-symbolizer, which clang's sanitizers and libFuzzer need to name a finding's
    # functions and lines (clang does not bring it).
    # help2man, desktop-file-utils, appstream: the manual pages' and the desktop metadata's tests;
    # lintian: the Debian package's check. x11-xkb-utils: setxkbmap, which puts the test display
    # on a French or a Dvorak layout. git: the style check lists the files it checks with it.
    # util-linux, mount: unshare and mount, which give a test its own network and /etc files.
    # python3: the style check's and the replay fuzzing's helpers. openbox: a window manager,
    # which full screen (F11) and the test of the window's place need.
    llvm=$(llvm_version)
    packages=("${build[@]}" libicu-dev googletest libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
      clang "libclang-rt-$llvm-dev" llvm "clang-format-$llvm" "clang-tidy-$llvm" xvfb xauth x11-utils x11-xkb-utils xdotool imagemagick procps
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
update_lists
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
