#!/usr/bin/env bash
# scripts/check-style.sh BUILD_DIR [WINDOWS_BUILD_DIR]: the style is the machine's. Every C++
# file of ours must be as clang-format writes it (.clang-format), and every file a build
# compiles must keep the naming rule (.clang-tidy: identifier naming, as errors): the files of
# BUILD_DIR, and with WINDOWS_BUILD_DIR (the mingw-w64 build) the Windows-only ones too. Prints
# what breaks either and exits 1 when something does.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:?usage: $0 BUILD_DIR [WINDOWS_BUILD_DIR] (configured builds with compile_commands.json)}
windows_build=${2:-}
ours="^$repo/(app|bench|client|fuzz|net|platform|play|protocol|record|server|tests|text|ui)/"

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
# A check of no file passes on nothing: without git, or outside a clone, say so and fail.
if [[ ${#sources[@]} -eq 0 ]]; then
  echo "style: git ls-files lists no C++ file in $repo (is git installed, and is this a clone?): nothing was checked" >&2
  exit 1
fi

# The LLVM tools of the release (scripts/install-deps.sh installs them at the version its clang is).
llvm=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
# The tree is written so that each of these leaves it as it is: the clang-format of Debian 12 and
# the one of Debian 13, which differ on a few layouts (a lambda between arguments, the width of
# an emoji), written the one way both keep.
formatted_for=(14 19)
formatting="not checked"
if [[ -n $llvm && " ${formatted_for[*]} " == *" $llvm "* ]] && command -v "clang-format-$llvm" >/dev/null; then
  formatting="checked with clang-format-$llvm"
  if ! "clang-format-$llvm" --dry-run -Werror "${sources[@]}" 2>"$build/format.log"; then
    grep -E '^[^ ].*error' "$build/format.log" | sed -E 's/:[0-9]+:[0-9]+: error:.*//' | sort -u |
      sed "s/\$/: not as clang-format-$llvm writes it (clang-format-$llvm -i writes it so)/" >&2
    status=1
  fi
else
  echo "style: formatting NOT checked: the tree is laid out for clang-format ${formatted_for[*]}, and this machine has" \
    "${llvm:+clang $llvm and }no clang-format of those (scripts/install-deps.sh test installs the release's)" >&2
fi
tidy=run-clang-tidy-${llvm:-none}
if ! command -v "$tidy" >/dev/null; then
  echo "style: naming NOT checked: $tidy is missing (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi

# Prints the naming errors of a clang-tidy run's log.
naming_errors() { sed -E 's/\x1b\[[0-9;]*m//g' "$1" | grep -E 'error: invalid case style' | sort -u >&2; }

if ! "$tidy" -p "$build" -quiet -j "$(nproc)" "$ours" >"$build/tidy.log" 2>&1; then
  naming_errors "$build/tidy.log"
  status=1
fi

if [[ -n $windows_build ]]; then
  # The files only the Windows build compiles, read by clang as mingw-w64's g++ reads them.
  mapfile -t windows_only < <(python3 - "$build" "$windows_build" "$ours" <<'PY'
import json, re, sys
linux, windows, ours = sys.argv[1:]
seen = {e["file"] for e in json.load(open(f"{linux}/compile_commands.json"))}
for e in json.load(open(f"{windows}/compile_commands.json")):
    if e["file"] not in seen and re.match(ours, e["file"]):
        print(e["file"])
PY
  )
  mingw=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix | tail -n 1)
  if [[ ${#windows_only[@]} -gt 0 ]] &&
     ! "$tidy" -p "$windows_build" -quiet -j "$(nproc)" -extra-arg=--target=x86_64-w64-mingw32 \
         -extra-arg="-isystem$mingw/include/c++" -extra-arg="-isystem$mingw/include/c++/x86_64-w64-mingw32" \
         "${windows_only[@]}" >"$windows_build/tidy.log" 2>&1; then
    naming_errors "$windows_build/tidy.log"
    status=1
  fi
fi

[[ $status -eq 0 ]] && echo "style: every name keeps the rule; formatting $formatting"
exit $status
