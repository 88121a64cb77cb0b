#!/usr/bin/env bash
# scripts/check-desktop-metadata.sh BUILD: installs BUILD into a temporary folder and puts what
# desktop menus and software centres read through their own validators, which must find nothing
# to warn about: the desktop entry (desktop-file-validate), and the AppStream metadata with the
# desktop entry and icon it names (appstreamcli validate-tree). The metadata's screenshot and
# home page are not fetched (--no-net): the check needs no network.
# Exit code 77 (a skipped test) when a validator is not installed.
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD" >&2; exit 2; }
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  command -v "${tool%%:*}" >/dev/null || { echo "${tool%%:*} is not installed (Debian package ${tool#*:})" >&2; exit 77; }
done
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cmake --install "$1" --prefix "$tree/usr" >/dev/null

status=0
for entry in "$tree"/usr/share/applications/*.desktop; do
  warnings=$(desktop-file-validate "$entry" 2>&1) || status=1
  [[ -z $warnings ]] || { echo "$warnings"; status=1; }
done
appstreamcli validate-tree --no-net "$tree" || status=1
exit $status
