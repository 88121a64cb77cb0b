#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the libFuzzer targets with clang into build-fuzz and runs each for SECONDS (default 30).
# Without targets it runs every target that has a seed corpus under fuzz/corpus/. A target NAME
# is the binary build-fuzz/fuzz/NAME_fuzz with seeds in fuzz/corpus/NAME; the JSON test suite in
# the shared folder, when present, seeds every target too. The committed seeds are only read:
# what the fuzzer finds new goes to a scratch corpus. Exits non-zero on any finding, leaving the
# crash file under build-fuzz/findings/NAME/; replay it with: build-fuzz/fuzz/NAME_fuzz FILE
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$script_dir/.." && pwd)
suite="$script_dir/../../shared/testdata/json-test-suite/test_parsing"
build="$repo/build-fuzz"

seconds=${1:-30}
if [[ $# -gt 0 ]]; then shift; fi
if [[ ! $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in "$repo"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# Part of our gate (scripts/test.sh), so warnings are errors here too: clang warns of things GCC
# does not.
CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DGAME_FUZZ=ON -DGAME_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j2 "${targets[@]/%/_fuzz}"

# A finding's stack names functions and lines only through llvm-symbolizer (scripts/install-deps.sh
# installs it); clang knows the one of its own version, also where only llvm-14 is installed.
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} ]]; then
  symbolizer=$(clang -print-prog-name=llvm-symbolizer)
  if [[ -x $symbolizer ]]; then
    export ASAN_SYMBOLIZER_PATH=$symbolizer
  else
    echo "warning: llvm-symbolizer not found (scripts/install-deps.sh test installs it): stacks will be bare addresses" >&2
  fi
fi

status=0
for target in "${targets[@]}"; do
  seeds=("$repo/fuzz/corpus/$target")
  [[ -d $suite ]] && seeds+=("$suite")
  scratch="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$scratch" "$findings"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$scratch" "${seeds[@]}"; then
    echo "== $target: finding in $findings" >&2
    status=1
  fi
done
exit $status
