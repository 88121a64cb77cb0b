#!/usr/bin/env bash
# scripts/test.sh: installs what is missing, builds everything with AddressSanitizer and UBSan,
# runs every test (the ones that need a display on a private Xvfb), then a short fuzz run.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh test

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BENCH=ON >/dev/null
ninja -C "$build" -j2

# A display of our own for the tests that open real windows. -noreset: without it Xvfb resets
# whenever its last client leaves and drops connections made meanwhile.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 >"$build/ctest.log" 2>&1 || status=1
cat "$build/ctest.log"

# Tests that did not run are not passes: count them apart, and say loudly when the public JSON
# suite is missing, since its absence hides every case it holds.
total=$(sed -n 's/.*tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$build/ctest.log" | tail -n 1)
failed=$(sed -n 's/.*, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$build/ctest.log" | tail -n 1)
skipped=$(grep -c '(Skipped)$' "$build/ctest.log" || true)
total=${total:-0}
failed=${failed:-0}
if grep -q 'JsonTestSuite.*(Skipped)$' "$build/ctest.log"; then
  echo "WARNING: the public JSON test suite was not found at ../shared/testdata: its cases did not run" >&2
fi

scripts/fuzz.sh 30 || status=1

# The tests' tally last, where a reader of the log looks for it.
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
exit $status
