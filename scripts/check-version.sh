#!/usr/bin/env bash
# scripts/check-version.sh DEB WINDOWS_BUILD: every place that states the version says the one
# kept in the root CMakeLists.txt's project():
#   - the Debian package DEB: its Version, what its programs say with --version, the newest
#     entry of its changelog, its manual pages and its AppStream release;
#   - the Windows build WINDOWS_BUILD (scripts/build-windows.sh): the version resources of the
#     shipped programs and what they say with --version (under Wine), the installer's name and
#     its version resource, and the first line of the zip's README.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -eq 2 ]] || { echo "usage: $0 DEB WINDOWS_BUILD" >&2; exit 2; }
deb=$(realpath "$1")
windows=$(realpath "$2")
source "$repo/scripts/lib/project_version.sh"
version=$(project_version)
[[ -n $version ]] || { echo "no version in $repo/CMakeLists.txt" >&2; exit 1; }
echo "project version: $version"

status=0
# expect WHERE SAID [EXPECTED]: EXPECTED defaults to the project's version.
expect() {
  if [[ $2 == "${3:-$version}" ]]; then
    echo "  $1: $2"
  else
    echo "MISMATCH: $1 says '$2', not '${3:-$version}'" >&2
    status=1
  fi
}

work=$(mktemp -d)
source "$repo/scripts/lib/wine.sh" "$windows/wine-prefix"
trap 'rm -rf "$work"; stop_wine' EXIT

echo "$(basename "$deb"):"
dpkg-deb -x "$deb" "$work/deb"
expect "Version" "$(dpkg-deb --field "$deb" Version)"
for program in game-client game-server; do
  binary=$(find "$work/deb/usr" -type f -name "$program" | sed -n 1p)
  expect "$program --version" "$("$binary" --version | sed -n "s/^$program //p")"
  expect "$program.6" "$(zcat "$work/deb/usr/share/man/man6/$program.6.gz" | sed -n "s/^\.TH .* \"$program \([^\"]*\)\".*/\1/p")"
done
expect "changelog" "$(zcat "$work/deb/usr/share/doc/game-client/changelog.gz" | sed -n '1s/^game-client (\([^)]*\)).*/\1/p')"
expect "AppStream release" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$work"/deb/usr/share/metainfo/*.xml | sed -n 1p)"

echo "$(basename "$windows"):"
# version_value FILE NAME: a string of FILE's version resource.
version_value() { x86_64-w64-mingw32-windres -i "$1" -O rc | sed -n "s/.*VALUE \"$2\", \"\(.*\)\"$/\1/p"; }
for program in game-client game-server; do
  exe=$windows/package/$program.exe
  expect "$program.exe FileVersion" "$(version_value "$exe" FileVersion)"
  expect "$program.exe ProductVersion" "$(version_value "$exe" ProductVersion)"
  expect "$program.exe FILEVERSION" "$(x86_64-w64-mingw32-windres -i "$exe" -O rc | sed -n 's/^ *FILEVERSION //p' | tr -d ' ' | tr , .)" "$version.0"
  said=$(WINE=$wine "$repo/cmake/wine-run.sh" "$exe" --version </dev/null | tr -d '\r')
  expect "$program.exe --version" "${said#"$program "}"
done
installer=$windows/game-client-$version-setup.exe
if [[ -f $installer ]]; then
  expect "$(basename "$installer") ProductVersion" "$(version_value "$installer" ProductVersion)"
else
  echo "MISMATCH: no installer named $(basename "$installer") in $windows" >&2
  status=1
fi
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$windows/game-windows.zip" README.txt)
expect "game-windows.zip README.txt" "$(head -n 1 "$work/zip/README.txt" | sed -n 's/^Game Client \([^,]*\),.*/\1/p')"
exit $status
