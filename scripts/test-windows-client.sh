#!/usr/bin/env bash
# scripts/test-windows-client.sh [BUILD [SERVER]]: runs BUILD/game-client.exe (default
# build-windows) under Wine on a private Xvfb against the dev server SERVER (a Linux build's
# game-server; without one, BUILD/game-server.exe under Wine) on a free port of 127.0.0.1,
# given to the client with --server, and checks through real X events that
#   - its window's frame is at 0, 0: the client area lies below the title bar, on the screen,
#   - its window's title shows "Client Connected!" and the server got its login reply,
#   - holding D moves it: its position reports reach the server, further and further right,
#   - T shows the debug console, the process's Windows console, hidden until then, and the
#     focus leaving for it releases the held D,
#   - the server going away shows "Client Disconnected!", and the client connects again to the
#     server started anew,
#   - standard output, redirected to a file, holds each logged line and CR LF, byte for byte,
#   - under a French and a Dvorak layout (setxkbmap), a client started anew moves up with the key
#     at the place of W and T, where the layout has it, shows the console,
#   - a dev server on ::1 alone is reached with --server [::1]:PORT, and (as root, in a mount
#     namespace of the client's own with a hosts file and a gai.conf of the test's) under a name
#     whose first address, 127.0.0.1, refuses and whose second, ::1, has the server: each at the
#     first attempt, with no retry.
# Each wait is bounded; the whole run takes about two minutes.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}
linux_server=${2:-}
[[ -f $build/game-client.exe ]] || { echo "no $build/game-client.exe" >&2; exit 1; }

source scripts/lib/wine.sh "$repo/$build/wine-prefix"
# sed, not head, takes the first line: head leaves after it, and the writer's SIGPIPE would fail
# the pipeline under pipefail, ending the script without a word. Any such end names its command.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?" >&2' ERR
logs=$build/client-test
rm -rf "$logs" && mkdir -p "$logs"

source scripts/lib/session.sh
trap 'cleanup; stop_wine' EXIT
start_private_display "${GAME_TEST_DISPLAY:-}"

fail() {
  echo "FAIL: $*" >&2
  echo "--- server log (last lines)" >&2
  tail -n 20 "$logs/server.out" >&2 || true
  exit 1
}

# A port of our own, so that nothing else on this machine's 8080 is in the way.
port=18080
while listening_on $port; do port=$((port + 1)); done

server_pid=
start_server() {
  if [[ -n $linux_server ]]; then
    "$linux_server" --port $port --bots 2 --log >>"$logs/server.out" 2>>"$logs/server.err" &
  else
    "$wine" "$build/game-server.exe" --port $port --bots 2 --log >>"$logs/server.out" 2>>"$logs/server.err" &
  fi
  server_pid=$!
  pids+=("$server_pid")
  wait_for 60 listening_on $port || fail "the dev server does not listen on $port"
}

# Wine's own programs first, as for ctest: the client then starts at once.
WINE=$wine cmake/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
start_server
"$wine" "$build/game-client.exe" --server 127.0.0.1:$port >"$logs/client.out" 2>"$logs/client.err" &
client_pid=$!
pids+=("$client_pid")

title_has() { xdotool search --name "$1" >/dev/null 2>&1; }
wait_for 60 title_has "Client Connected!" || fail "no window titled \"Client Connected!\""
# The title names the player once the server's login request is answered, a moment after the
# connection shows.
named="Client Connected! [|] ID: [^ |]"
wait_for 10 title_has "$named" || fail "no player name in the title: $(xdotool getwindowname "$(xdotool search --name "Client Connected!" | sed -n 1p)")"
window=$(xdotool search --name "$named" | sed -n 1p)
title=$(xprop -id "$window" _NET_WM_NAME)
echo "window title: $title"
# The window's position, 0, 0, is its frame's: with no window manager on this display Wine shows
# the client area alone, where Windows puts it, below the title bar and inside the left border.
client_x=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
client_y=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')
((client_x > 0 && client_y > client_x)) ||
  fail "the client area is at $client_x, $client_y: the frame is not at 0, 0 with its title bar on the screen"
echo "client area at $client_x, $client_y: frame and title bar at 0, 0"
# The status title names the player: "... | ID: <name> | ...".
name=$(sed -n 's/.*| ID: \([^ |]*\) |.*/\1/p' <<<"$title")
[[ -n $name ]] || fail "no player name in the title"
login_reply() { grep -q "\"Type\": \"PlayerConnect\", \"Username\": \"$name\"" "$logs/server.out"; }
wait_for 10 login_reply || fail "the server got no login reply from $name"
echo "login reply from $name: ok"

# X positions the server received from us, in order.
positions() {
  sed -n "s/.*\"Type\": \"PlayerTick\", \"Username\": \"$name\", \"X\": \([0-9-]*\),.*/\1/p" "$logs/server.out"
}
console_shown() {
  local console
  for console in $(xdotool search --name "^Debug console$" 2>/dev/null); do
    xwininfo -id "$console" | grep "Map State: IsViewable" >/dev/null && return 0
  done
  return 1
}
# The console is made hidden at the first activation.
console_shown && fail "the debug console was shown before T"

# Keys go through XTest to the focused window, as a keyboard's would.
before=$(positions | wc -l)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool keydown d
moved_right() { [[ $(positions | tail -n +$((before + 1)) | wc -l) -ge 5 ]]; }
wait_for 15 moved_right || { xdotool keyup d; fail "holding D sent fewer than 5 position reports"; }
reports=$(positions | tail -n +$((before + 1)))
first=$(head -n 1 <<<"$reports") last=$(tail -n 1 <<<"$reports")
((last > first)) || { xdotool keyup d; fail "holding D did not move right ($first to $last)"; }
echo "holding D: $(wc -l <<<"$reports") reports, X from $first to $last"

# T, with D still held, shows the console, which takes the keyboard: D counts as released, and
# the avatar stops although the key is still down.
xdotool key t
shown=true
wait_for 30 console_shown || shown=false
$shown || { xdotool keyup d; fail "T did not show the debug console"; }
echo "T: the debug console is shown"
sleep 1
stopped_at=$(positions | wc -l)
sleep 1.5
xdotool keyup d
(($(positions | wc -l) == stopped_at)) || fail "the avatar went on moving after the focus left"
echo "focus to the console: D released, the avatar stopped at X $(positions | tail -n 1)"

# The server goes: the connection is lost; it comes back: the client connects again.
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
wait_for 30 title_has "Client Disconnected!" || fail "no \"Client Disconnected!\" after the server went"
echo "server gone: Client Disconnected!"
start_server
wait_for 60 title_has "Client Connected!" || fail "no reconnection after the server came back"
echo "server back: Client Connected!"

# Standard output redirected to a file holds each logged line and CR LF, byte for byte: the
# server's login request as it came, the client's own reconnect line, and no line end doubled by
# the C runtime's text mode. Only whole lines count: the client is still writing.
output=$logs/client.lines
cp "$logs/client.out" "$output"
[[ -z $(tail -c 1 "$output") ]] || sed -i '$d' "$output"
line_ends=$(tr -cd '\n' <"$output" | wc -c) returns=$(tr -cd '\r' <"$output" | wc -c)
LC_ALL=C grep -q $'\r\r' "$output" && fail "standard output has doubled line ends: $(head -n 1 "$output" | od -An -c -w256 | tr -s " ")"
((line_ends > 0 && returns == line_ends)) && ! LC_ALL=C grep -qv $'\r$' "$output" ||
  fail "standard output's $line_ends lines do not each end in exactly CR LF ($returns CRs)"
for line in '{"Type":"Login"}' 'Attempting to Reconnect!'; do
  LC_ALL=C grep -qxF "$line"$'\r' "$output" || fail "no line $line CR LF on standard output"
done
echo "standard output: $line_ends lines, each ending in CR LF; the first: $(head -n 1 "$output" | od -An -c -w256 | tr -s ' ')"
# Keys by place. Wine reads the X keyboard's layout as a program starts: a client anew for each
# layout, the display put back on the US layout after (it may be a shared one).
trap 'setxkbmap us 2>/dev/null || true; cleanup; stop_wine' EXIT
y_positions() {
  sed -n "s/.*\"Type\": \"PlayerTick\", \"Username\": \"$name\", \"X\": [0-9-]*, \"Y\": \([0-9-]*\)}.*/\1/p" \
    "$logs/server.out"
}
# layout (setxkbmap's arguments), then the key that moves up: what the layout types at W's place,
# except on Dvorak under Wine 8, which gives each key the scan code of the US key that types the
# same character (its own table), so that its W is where it reads the place of W. Windows, and
# Wine 10, give the key's place: there the key at W's place, which types a comma, moves up.
dvorak_up=comma
[[ $("$wine" --version 2>/dev/null) =~ ^wine-([0-9]+) ]] && ((BASH_REMATCH[1] < 10)) && dvorak_up=w
for run in "fr:z" "us dvorak:$dvorak_up"; do
  layout=${run%%:*} up_key=${run#*:}
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  old_name=$name
  window_gone() { ! xdotool search --name "ID: $old_name " >/dev/null 2>&1; }
  wait_for 30 window_gone || fail "the client of $old_name did not go"
  setxkbmap $layout || fail "setxkbmap $layout"
  "$wine" "$build/game-client.exe" --server 127.0.0.1:$port >"$logs/client-$up_key.out" 2>&1 &
  client_pid=$!
  pids+=("$client_pid")
  wait_for 60 title_has "$named" || fail "$layout: no window with a player name"
  window=$(xdotool search --name "$named" | sed -n 1p)
  name=$(xdotool getwindowname "$window" | sed -n 's/.*| ID: \([^ |]*\) |.*/\1/p')
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  before=$(y_positions | wc -l)
  xdotool keydown "$up_key"
  moved_up() { [[ $(y_positions | tail -n +$((before + 1)) | wc -l) -ge 3 ]]; }
  wait_for 15 moved_up || { xdotool keyup "$up_key"; fail "$layout: holding $up_key sent fewer than 3 reports"; }
  xdotool keyup "$up_key"
  reports=$(y_positions | tail -n +$((before + 1)))
  first=$(head -n 1 <<<"$reports") last=$(tail -n 1 <<<"$reports")
  ((last < first)) || fail "$layout: holding $up_key did not move up (Y from $first to $last)"
  console_shown && fail "$layout: the debug console was shown before T"
  xdotool key t
  wait_for 30 console_shown || fail "$layout: T did not show the debug console"
  echo "$layout: $up_key moves up (Y from $first to $last), T shows the console"
done
setxkbmap us

kill "$client_pid" && wait "$client_pid" 2>/dev/null || true
kill "$server_pid" && wait "$server_pid" 2>/dev/null || true
wait_for 10 eval '! title_has "Ping:"' || true

# IPv6: a dev server on ::1 alone, on a port where 127.0.0.1 refuses.
port=$((port + 1))
while listening_on $port || listening_on $port ::1; do port=$((port + 1)); done
if [[ -n $linux_server ]]; then
  "$linux_server" --bind ::1 --port $port --log >"$logs/server6.out" 2>"$logs/server6.err" &
else
  "$wine" "$build/game-server.exe" --bind ::1 --port $port --log >"$logs/server6.out" 2>"$logs/server6.err" &
fi
pids+=($!)
wait_for 60 listening_on $port ::1 || fail "the dev server does not listen on [::1]:$port"
names=$logs/names
mkdir -p "$names"
printf '127.0.0.1 localhost\n127.0.0.1 dual.test\n::1 dual.test\n' >"$names/hosts"
printf 'precedence ::ffff:0:0/96 100\n' >"$names/gai.conf"
# run_client NAME ARGS...: game-client.exe with ARGS, its output in NAME.out; waits for its window
# and then for the server's login request to be answered, which must come at the first attempt.
run_client() {
  local name=$1 replies window shown
  shift
  replies=$(grep -c '"Type": "PlayerConnect"' "$logs/server6.out" || true)
  "$@" >"$logs/$name.out" 2>"$logs/$name.err" &
  local pid=$!
  pids+=("$pid")
  wait_for 60 title_has "Ping:" || fail "$name: no game window"
  shown=$(date +%s%N)
  answered() { (($(grep -c '"Type": "PlayerConnect"' "$logs/server6.out" || true) > replies)); }
  wait_for 10 answered || fail "$name: the server on ::1 got no login reply"
  echo "$name: login reply $((($(date +%s%N) - shown) / 1000000)) ms after the window showed"
  LC_ALL=C grep -q 'Attempting to Reconnect!' "$logs/$name.out" && fail "$name: an attempt failed before"
  kill "$pid" && wait "$pid" 2>/dev/null || true
  wait_for 10 eval '! title_has "Ping:"' || true
}
run_client client6 "$wine" "$build/game-client.exe" --server "[::1]:$port"
echo "[::1]:$port: reached at the first attempt"
# A mount namespace whose mounts are its own: where / is no mount point (a chroot) unshare cannot
# make them private, and a bind there could reach the machine's own /etc.
if [[ $(id -u) -eq 0 ]] && ! no_namespace=$(/usr/bin/unshare --mount true 2>&1); then
  echo "SKIP: a name whose first address refuses needs a mount namespace of its own: $no_namespace"
elif [[ $(id -u) -eq 0 ]]; then
  run_client client-name /usr/bin/unshare --mount sh -c \
    'mount --bind "$0/hosts" /etc/hosts && mount --bind "$0/gai.conf" /etc/gai.conf && exec "$@"' "$names" \
    "$wine" "$build/game-client.exe" --server "dual.test:$port"
  echo "dual.test:$port (127.0.0.1 refusing first, ::1 serving): reached at the first attempt"
else
  echo "SKIP: a name whose first address refuses needs root, for a mount namespace of its own"
fi
echo "PASS: game-client.exe under Wine"
