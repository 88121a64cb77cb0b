#!/usr/bin/env bash
# scripts/test-windows-installer.sh [BUILD]: runs the installer that scripts/build-windows.sh made
# in BUILD (default build-windows) as a player would, silently, under Wine in a fresh prefix
# (BUILD/installer-prefix) on a private Xvfb, and checks that
#   - `setup.exe /S` puts both programs and the README under Program Files, a Start-menu
#     shortcut to game-client.exe with its icon, and an uninstall entry at the project's version
#     whose quiet uninstall command is there,
#   - the installed programs carry the build's icon (byte for byte), the manifest (supported
#     Windows 10, not DPI-aware) and a version resource at the project's version,
#   - the installed game-client.exe says that version with --version, and started from there
#     reaches "Client Connected!" against the installed game-server.exe,
#   - the quiet uninstall command leaves the prefix's files as before the install and no mention
#     of the game in its registry. The uninstaller runs from a copy of itself in the user's
#     temporary folder, which Windows deletes at the next restart (a running program cannot
#     delete itself): that folder alone is not compared.
# Each wait is bounded; the whole run takes about half a minute.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}
source scripts/lib/project_version.sh
version=$(project_version)
installer=$build/game-client-$version-setup.exe
[[ -f $installer ]] || { echo "no $installer" >&2; exit 1; }

# Wine's menu builder would copy the shortcut into this machine's own menus: off.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
source scripts/lib/wine.sh "$repo/$build/installer-prefix"
# sed, not head, takes the first line: head leaves after it, and the writer's SIGPIPE would fail
# the pipeline under pipefail, ending the script without a word. Any such end names its command.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?" >&2' ERR
logs=$build/installer-test
rm -rf "$WINEPREFIX" "$logs" && mkdir -p "$logs"

source scripts/lib/session.sh
trap 'cleanup; stop_wine' EXIT
start_private_display "${GAME_TEST_DISPLAY:-}"

fail() { echo "FAIL: $*" >&2; exit 1; }
# The prefix's files, and the registry's lines that name the game, as saved when the wine server
# stops.
# The user's temporary folder is users/NAME/Temp under Wine 8, users/NAME/AppData/Local/Temp under
# Wine 10.
files() { (cd "$WINEPREFIX/drive_c" && find . | grep -vE '^\./users/[^/]*/(AppData/Local/)?Temp/' | sort); }
registry_mentions() {
  stop_wine
  "$wineserver" -w
  grep -ihE 'game[ -]?client|game-server' "$WINEPREFIX"/*.reg || true
}

# Wine's background programs, started apart so that they hold no output of ours open
# (cmake/wine-run.sh); the first time, that makes the fresh prefix.
start_wine() { WINE=$wine cmake/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1; }
start_wine
files >"$logs/before.files"
[[ -z $(registry_mentions) ]] || fail "the fresh prefix's registry already names the game"
start_wine
echo "fresh prefix: $(wc -l <"$logs/before.files") files"

"$wine" "$installer" /S >"$logs/setup.out" 2>&1 || fail "$installer /S failed: $(cat "$logs/setup.out")"
folder='C:\Program Files\Game Client'
unix_folder="$WINEPREFIX/drive_c/Program Files/Game Client"
for file in game-client.exe game-server.exe README.txt uninstall.exe; do
  [[ -f $unix_folder/$file ]] || fail "no $folder\\$file after the install"
done
echo "installed: $(cd "$unix_folder" && echo *)"

# The shortcut's target and icon are paths in it, in UTF-16.
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Game Client.lnk"
[[ -f $shortcut ]] || fail "no Start-menu shortcut 'Game Client'"
(($(tr -d '\0' <"$shortcut" | grep -oaF "$folder\\game-client.exe" | wc -l) >= 2)) ||
  fail "the shortcut does not start and show the icon of $folder\\game-client.exe"
echo "Start-menu shortcut: Game Client.lnk to $folder\\game-client.exe, with its icon"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\GameClient'
"$wine" reg query "$key" 2>/dev/null | tr -d '\r' >"$logs/uninstall-entry" || fail "no uninstall entry $key"
entry() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" "$logs/uninstall-entry"; }
[[ $(entry DisplayName) == "Game Client" && $(entry DisplayVersion) == "$version" ]] ||
  fail "the uninstall entry is not Game Client $version: $(cat "$logs/uninstall-entry")"
[[ $(entry DisplayIcon) == "$folder\\game-client.exe,0" ]] || fail "the uninstall entry's icon is $(entry DisplayIcon)"
quiet_uninstall=$(entry QuietUninstallString)
[[ $quiet_uninstall == "\"$folder\\uninstall.exe\" /S" ]] || fail "the quiet uninstall command is '$quiet_uninstall'"
echo "uninstall entry: $(entry DisplayName) $(entry DisplayVersion), $quiet_uninstall"

# The resources, read back from the installed programs.
for program in game-client game-server; do
  exe=$unix_folder/$program.exe
  # wrestool rebuilds the .ico from the resources, with zero bytes of padding after the pictures.
  wrestool -x --type=group_icon "$exe" >"$logs/$program.ico"
  cmp -s -n "$(stat -c %s "$build/game-client.ico")" "$logs/$program.ico" "$build/game-client.ico" ||
    fail "$program.exe does not carry game-client.ico"
  manifest=$(wrestool -x --raw --type=24 "$exe")
  grep -q '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' <<<"$manifest" &&
    grep -q '<dpiAware[^>]*>false</dpiAware>' <<<"$manifest" ||
    fail "$program.exe's manifest does not state Windows 10 and no DPI awareness"
  resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
  for value in FileVersion ProductVersion; do
    grep -qF "VALUE \"$value\", \"$version\"" <<<"$resources" || fail "$program.exe's $value is not $version"
  done
  echo "$program.exe: the icon ($(icotool -l "$logs/$program.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | paste -sd ' ') px), the manifest, version $version"
done

said=$("$wine" "$folder\\game-client.exe" --version | tr -d '\r')
[[ $said == "game-client $version" ]] || fail "the installed game-client.exe --version says '$said'"
echo "installed game-client.exe --version: $said"

port=18090
while listening_on $port; do port=$((port + 1)); done
"$wine" "$folder\\game-server.exe" --port $port --bots 1 >"$logs/server.out" 2>&1 &
pids+=($!)
wait_for 60 listening_on $port || fail "the installed game-server.exe does not listen on $port"
"$wine" "$folder\\game-client.exe" --server 127.0.0.1:$port >"$logs/client.out" 2>&1 &
pids+=($!)
title_has() { xdotool search --name "$1" >/dev/null 2>&1; }
wait_for 60 title_has "Client Connected!" || fail "the installed game-client.exe shows no \"Client Connected!\""
echo "installed game-client.exe: $(xdotool getwindowname "$(xdotool search --name "Client Connected!" | sed -n 1p)")"
# The programs end before the uninstall, as the player closes them.
cleanup
pids=()

# The quiet uninstall command, which the entry was checked to hold. The uninstaller's copy in
# the temporary folder finishes after the command returns.
"$wine" "$folder\\uninstall.exe" /S >"$logs/uninstall.out" 2>&1 || fail "$quiet_uninstall failed"
gone() { [[ ! -e $unix_folder && ! -e $shortcut ]]; }
if ! wait_for 60 gone; then
  [[ -e $unix_folder ]] && fail "the uninstall left $folder: $(ls "$unix_folder")"
  fail "the uninstall left the Start-menu shortcut"
fi
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
files >"$logs/after.files"
changed=$(diff "$logs/before.files" "$logs/after.files" | grep '^[<>]' || true)
[[ -z $changed ]] || fail "the prefix's files differ from before the install: $changed"
left=$(registry_mentions)
[[ -z $left ]] || fail "the registry still names the game: $left"
echo "uninstalled: the prefix's files as before the install, nothing in its registry names the game"
echo "PASS: the installer under Wine"
