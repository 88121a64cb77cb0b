#!/usr/bin/env bash
# scripts/check-style.sh BUILD_DIR: the style is the machine's. Every C++ file of ours must be as
# clang-format writes it (.clang-format), and every file the build at BUILD_DIR compiles must keep
# the naming rule (.clang-tidy: identifier naming, as errors). Prints what breaks either and
# exits 1 when something does. The Windows-only files are checked by the Windows leg's build.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:?usage: $0 BUILD_DIR (a configured build with compile_commands.json)}

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run -Werror "${sources[@]}" 2>"$build/format.log"; then
  grep -E '^[^ ].*error' "$build/format.log" | sed -E 's/: error:.*//' | sort -u | sed 's/$/: not as clang-format writes it/' >&2
  echo "clang-format -i FILE writes it so" >&2
  status=1
fi

# Our own files only: the build also compiles GoogleTest's sources on some systems.
if ! run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "^$repo/(app|bench|client|fuzz|net|platform|play|protocol|server|tests|text|ui)/" \
     >"$build/tidy.log" 2>&1; then
  grep -E 'error:' "$build/tidy.log" | grep -v 'warnings treated as errors' | sort -u >&2 || true
  status=1
fi

[[ $status -eq 0 ]] && echo "style: formatted, and every name keeps the rule"
exit $status
