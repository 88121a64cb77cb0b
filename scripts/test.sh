#!/usr/bin/env bash
# scripts/test.sh: installs what is missing, builds everything with AddressSanitizer and UBSan,
# compiles the default Release configuration as a user builds it, runs every test (the ones that
# need a display on a private Xvfb), then a short fuzz run of the parsers and of the replay, then
# the Windows leg: the Windows build and its tests under Wine (scripts/build-windows.sh --test),
# then the Debian package
# (scripts/package.sh) through lintian, and the version every package and program states
# (scripts/check-version.sh). Every build here but the package's treats warnings as errors
# (GAME_WERROR), which the project's default leaves off; the package is built as a user builds it.
# Last, the style check (scripts/check-style.sh): clang-format's layout and the naming rule.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

scripts/install-deps.sh test

scripts/check-layers.sh

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BENCH=ON -DGAME_WERROR=ON >/dev/null
ninja -C "$build" -j2

# What a user builds (`cmake -B build -DCMAKE_BUILD_TYPE=Release`, tests included), with GCC:
# compiled only, since the tests run in the sanitized build above. Its -O3 inlining brings
# warnings that the Debug build never sees.
started=$SECONDS
CC=gcc CXX=g++ cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_WERROR=ON >/dev/null
ninja -C build-release -j2 --quiet
echo "release build: $((SECONDS - started)) s"

# A display of our own for the tests that open real windows.
source scripts/lib/session.sh
start_private_display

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
# The replay itself against damaged recordings: the sanitized client's --check ends in 0, 1 or 2.
scripts/replay-fuzz.sh 60 "$build" || status=1

# The Windows leg, a step of its own: it installs the cross compiler and Wine when missing. Its
# test programs' cases count one by one, as the Linux ones do; each of its logs is printed, and
# what it printed itself when it ended badly.
windows_log=build-windows/ctest.log
mkdir -p build-windows && rm -f "$windows_log" build-windows/{client,shots,installer}-test.log
started=$SECONDS
windows_status=0
scripts/build-windows.sh --test >/dev/null 2>build-windows/leg.err || windows_status=1
echo "windows leg: $((SECONDS - started)) s"
if [[ -f $windows_log ]]; then
  cat "$windows_log"
  read -r windows_total windows_failed windows_skipped < <(python3 scripts/lib/test_tally.py "$windows_log" build-windows/test-results)
  echo "windows tests: $((windows_total - windows_failed - windows_skipped)) passed, $windows_failed failed, $windows_skipped skipped"
  total=$((total + windows_total))
  failed=$((failed + windows_failed))
  skipped=$((skipped + windows_skipped))
else
  echo "the Windows leg did not reach its tests" >&2
fi
# game-client.exe under Wine against the dev server, F12 and the window's place under Wine's
# desktop, and the installer (scripts/test-windows-{client,shots,installer}.sh).
for log in build-windows/{client,shots,installer}-test.log; do
  [[ -f $log ]] && cat "$log"
done
if [[ $windows_status -ne 0 ]]; then
  status=1
  echo "the Windows leg ended badly; what it printed:" >&2
  tail -n 100 build-windows/leg.err >&2
fi

# The Debian package: no error or warning from lintian, and the same version in it and in the
# Windows build.
started=$SECONDS
if package=$(scripts/package.sh); then
  findings=$(lintian --fail-on error,warning "$package" 2>&1) || status=1
  echo "lintian $(basename "$package"): $(grep -v '^running with root privileges' <<<"$findings" || echo clean)"
  scripts/check-version.sh "$package" build-windows || status=1
else
  status=1
fi
echo "debian package: $((SECONDS - started)) s"

# The style, checked by the machine: the layout clang-format writes, and the naming rule over
# every file either build compiles.
started=$SECONDS
scripts/check-style.sh "$build" build-windows || status=1
echo "style check: $((SECONDS - started)) s"

# The tests' tally last, where a reader of the log looks for it.
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
exit $status
