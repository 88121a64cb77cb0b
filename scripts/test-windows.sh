#!/usr/bin/env bash
# scripts/test-windows.sh [BUILD]: runs the Windows test suites of BUILD (default build-windows,
# made by scripts/build-windows.sh --test) under Wine on a private Xvfb. The log goes to
# BUILD/ctest.log. Then the real game-client.exe under Wine against the dev server
# (scripts/test-windows-client.sh): the Linux one of GAME_LINUX_SERVER or build-test, when built,
# else game-server.exe under Wine. Its log goes to BUILD/client-test.log. Last the installer,
# silently in a fresh Wine prefix (scripts/test-windows-installer.sh), logged to
# BUILD/installer-test.log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}

source scripts/lib/session.sh
start_private_display

status=0
# Each test runs through cmake/wine-run.sh, which makes the Wine prefix the first time, and writes
# its cases' outcomes into test-results/ (scripts/lib/test_tally.py counts them).
rm -rf "$build/test-results"
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 >"$build/ctest.log" 2>&1 || status=1
(source scripts/lib/wine.sh "$repo/$build/wine-prefix" && stop_wine)
cat "$build/ctest.log"

linux_server=${GAME_LINUX_SERVER:-build-test/game-server}
[[ -x $linux_server ]] || linux_server=""
if [[ -f $build/game-client.exe ]]; then
  timeout 600 scripts/test-windows-client.sh "$build" "$linux_server" >"$build/client-test.log" 2>&1 || status=1
  cat "$build/client-test.log"
fi
if [[ -f $build/game-client.exe ]]; then
  timeout 300 scripts/test-windows-shots.sh "$build" >"$build/shots-test.log" 2>&1 || status=1
  cat "$build/shots-test.log"
fi
source scripts/lib/project_version.sh
if [[ -f $build/game-client-$(project_version)-setup.exe ]]; then
  timeout 300 scripts/test-windows-installer.sh "$build" >"$build/installer-test.log" 2>&1 || status=1
  cat "$build/installer-test.log"
fi
exit $status
