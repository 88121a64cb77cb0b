# What every script that runs a Windows program under Wine sets first. Source it with the prefix:
#   source scripts/lib/wine.sh PREFIX
# sets WINEPREFIX (exported), wine (the 64-bit loader), wineserver and stop_wine.
#
# Wine turns a Windows file name into a Unix one through the locale's character set: in the C
# locale, which a minimal machine or a container starts in, it cannot make a name with é or €
# (a player's folder, the tests' own). C.UTF-8 is in every glibc Debian ships, so Wine runs in
# it whatever the caller's environment.
export LC_ALL=C.UTF-8
unset LANGUAGE
export WINEPREFIX=${1:?usage: source scripts/lib/wine.sh PREFIX} WINEDEBUG=-all
# Debian 12's wine64 package puts the loader in /usr/lib/wine; later ones may have only `wine`.
wine=$(command -v /usr/lib/wine/wine64 wine64 /usr/lib/wine/wine wine | sed -n 1p)
wineserver=$(command -v "$(dirname "$wine")/wineserver" /usr/lib/wine/wineserver wineserver | sed -n 1p)
stop_wine() { "$wineserver" -k >/dev/null 2>&1 || true; }
