#!/bin/sh
# cmake/wine-run.sh PROGRAM [ARGS...]: runs a Windows program under Wine for ctest, in the prefix
# WINEPREFIX (made here the first time, with wineboot), with WINE the Wine loader.
# The first program of a Wine session starts the wine server and Wine's background programs
# (services, device manager); started by a test, they would keep its output open and ctest would
# wait for them until the test's time-out. So they are started here first, their output going
# nowhere, and stay 60 s after the last program. One caller at a time prepares the prefix.
set -e
# Wine makes Unix file names through the locale's character set, and in the C locale, where a
# minimal machine starts, cannot make one with é or €: C.UTF-8, whatever the caller's locale.
LC_ALL=C.UTF-8
export LC_ALL
unset LANGUAGE
server=$(dirname "$WINE")/wineserver
[ -x "$server" ] || server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
flock -o "$WINEPREFIX/.prepare.lock" sh -c '
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "$WINE" wineboot --init </dev/null >/dev/null 2>&1
  fi
  # Refused when a server already runs, which the caller before us has prepared.
  if "$1" -p60 </dev/null >/dev/null 2>&1; then
    timeout 120 "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
' sh "$server"
exec "$WINE" "$@"
