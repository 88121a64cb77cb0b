#!/usr/bin/env bash
# scripts/test-windows.sh [BUILD]: runs the Windows test suites of BUILD (default build-windows,
# made by scripts/build-windows.sh --test) under Wine on a private Xvfb. The log goes to
# BUILD/ctest.log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}

source scripts/lib/session.sh
start_private_display

# One prefix, made once and kept in the build folder; the tests' emulator uses the same one.
export WINEPREFIX=$repo/$build/wine-prefix WINEDEBUG=-all
wine=/usr/lib/wine/wine64
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
fi
# A wine server that stays for the whole run, so that each test does not start its own.
timeout 900 /usr/lib/wine/wineserver -p -f >/dev/null 2>&1 &
pids+=($!)
timeout 120 "$wine" cmd /c exit >/dev/null 2>&1 || true  # waits until the prefix answers

status=0
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 >"$build/ctest.log" 2>&1 || status=1
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
cat "$build/ctest.log"
exit $status
