#!/usr/bin/env bash
# scripts/update-man-pages.sh [--check] BUILD: writes the manual pages packaging/man/game-client.6
# and game-server.6 with help2man from the --help and --version of BUILD's programs and the
# sections of packaging/man/*.h2m, dated by the newest entry of packaging/changelog. With --check
# it writes nothing and fails when a page differs from what the programs say now: the pages are
# kept in the repository, and this check (a test of the build) keeps them in step.
# Exit code 77 (a skipped test) when help2man is not installed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
check=false
[[ ${1:-} == --check ]] && { check=true; shift; }
[[ $# -eq 1 ]] || { echo "usage: $0 [--check] BUILD" >&2; exit 2; }
build=$1
command -v help2man >/dev/null || { echo "help2man is not installed (Debian package help2man)" >&2; exit 77; }

# The changelog's trailer line: " -- NAME <ADDRESS>  DATE".
released=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$repo/packaging/changelog" | sed -n 1p)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(date -d "$released" +%s)

status=0
for program in game-client game-server; do
  page=$repo/packaging/man/$program.6
  made=$(mktemp)
  # LC_ALL=C: the date in the page's header in English, whatever the locale.
  LC_ALL=C help2man --no-info --section=6 --include="$repo/packaging/man/$program.h2m" \
    --output="$made" "$build/$program"
  if ! $check; then
    cp "$made" "$page"
  elif ! diff -u "$page" "$made"; then
    echo "$page differs from what $build/$program --help says: run scripts/update-man-pages.sh $build" >&2
    status=1
  fi
  rm -f "$made"
done
exit $status
