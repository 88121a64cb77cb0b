#!/usr/bin/env bash
# scripts/soak.sh [MINUTES]  (default 30)
#
# Long play against a server that keeps going away: the real client under a private Xvfb, with a
# settings folder of its own, against build-soak/game-server --port 8080 --bots N (default 50), which is killed and started again every
# minute (SIGTERM and SIGKILL by turns). Every few seconds it samples the client's resident
# memory and its window title (frame rate, status, players). At the end it prints peak RSS,
# RSS after the first minute against RSS at the end, the frame-rate range, how often the client
# lost and regained the server, server runs the client never logged in to, and error lines.
# Before the soak it runs the hostile-server tests' long-line cases at full size (100 MB without
# a line end), which need an optimised build. Exits non-zero when the client died or did not
# exit cleanly on SIGTERM, missed a server run, printed an error, or a long-line case failed.
#
# Runs in a private network namespace when it may, so it neither meets nor disturbs anything
# else that uses port 8080.
# Environment: SOAK_BUILD (build dir, default build-soak, built RelWithDebInfo),
# SOAK_DISPLAY (default: the first free display from :150), SOAK_SAMPLE_SECONDS (default 5),
# SOAK_BOTS (the server's simulated players, default 50).
set -euo pipefail

# Port 8080 is the only one the client knows. Where we may (root), take a network namespace of
# our own so that nothing else on the machine meets our server or our client meets theirs. The
# X server stays reachable through its socket file.
if [[ -z ${SOAK_PRIVATE_NET:-} ]] && command -v ip >/dev/null && unshare --net true 2>/dev/null; then
  exec unshare --net env SOAK_PRIVATE_NET=1 "$0" "$@"
fi
[[ -n ${SOAK_PRIVATE_NET:-} ]] && ip link set lo up

repo=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
if [[ ! $minutes =~ ^[0-9]+$ ]] || ((minutes < 2)); then
  echo "usage: $0 [MINUTES>=2]" >&2
  exit 2
fi
build=${SOAK_BUILD:-$repo/build-soak}
sample_seconds=${SOAK_SAMPLE_SECONDS:-5}
bots=${SOAK_BOTS:-50}

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=ON >/dev/null
ninja -C "$build" -j2 game-client game-server hostile_server_tests >/dev/null

# Framing abuse at full size, which the sanitized test build only samples: a 10 MB line and
# 100 MB without a line end, through the whole client on a virtual clock.
echo "soak: long-line cases at full size"
long_lines=passed
"$build/tests/app/hostile_server_tests" --gtest_brief=1 \
  --gtest_filter='Framing.ATenMegabyteLine*:Framing.AnEndlessLine*' || long_lines=failed

source "$repo/scripts/lib/session.sh"
if listening_on_8080; then
  echo "soak: something already listens on 127.0.0.1:8080; the client only talks to that port" >&2
  exit 1
fi

out=$(mktemp -d /tmp/soak.XXXXXX)
server_pid=
client_pid=
stop_everything() {
  for pid in $client_pid $server_pid; do kill "$pid" 2>/dev/null || true; done
  cleanup
}
trap stop_everything EXIT
use_own_settings_folder
start_private_display ${SOAK_DISPLAY:-}
echo "soak: ${minutes} min, $bots bots, display $DISPLAY, logs in $out"

server_runs=0
start_server() {
  server_runs=$((server_runs + 1))
  "$build/game-server" --port 8080 --bots "$bots" >"$out/server.$server_runs.out" 2>"$out/server.$server_runs.err" &
  server_pid=$!
}
stop_server() {
  # By turns an orderly stop and a crash, so the client meets both kinds of loss.
  local signal=TERM
  ((server_runs % 2 == 0)) && signal=KILL
  kill -s "$signal" "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}

start_server
for _ in $(seq 50); do listening_on_8080 && break; sleep 0.1; done
"$build/game-client" >"$out/client.out" 2>"$out/client.err" &
client_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --name 'Ping:' 2>/dev/null | sed -n 1p || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "soak: the game window never appeared" >&2; exit 1; }

started=$(date +%s)
deadline=$((started + minutes * 60))
next_restart=$((started + 60))
samples="$out/samples.tsv"
printf 'seconds\trss_kb\tfps\tplayers\tstatus\n' >"$samples"
client_died=0
while (($(date +%s) < deadline)); do
  sleep "$sample_seconds"
  now=$(date +%s)
  if ! kill -0 "$client_pid" 2>/dev/null; then client_died=1; break; fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$client_pid/status" 2>/dev/null || echo 0)
  title=$(xdotool getwindowname "$window" 2>/dev/null || true)
  fps=$(sed -n 's/.*FPS: \([0-9-]*\).*/\1/p' <<<"$title")
  players=$(sed -n 's/.*Players: \([0-9]*\).*/\1/p' <<<"$title")
  status=$(sed -n 's/.*Status: \([^|]*\) |.*/\1/p' <<<"$title")
  printf '%s\t%s\t%s\t%s\t%s\n' $((now - started)) "$rss" "${fps:-?}" "${players:-?}" "${status% }" >>"$samples"
  if ((now >= next_restart && now < deadline)); then
    stop_server
    start_server
    next_restart=$((next_restart + 60))
  fi
done

# Give the last server run a moment to see the client before judging it.
sleep 5
alive=yes
kill -0 "$client_pid" 2>/dev/null || alive=no
# The client first, while its display is still there: SIGTERM ends its loop as closing the
# window does, and it must exit cleanly.
exit_code=none
if [[ $alive == yes ]]; then
  kill -TERM "$client_pid"
  for _ in $(seq 100); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$client_pid" 2>/dev/null; then
    kill -KILL "$client_pid"
  fi
  exit_code=0
  wait "$client_pid" || exit_code=$?
fi
client_pid=
stop_everything
server_pid=
trap - EXIT

missed=0
logins=0
for run in $(seq "$server_runs"); do
  if grep -q ' plays as ' "$out/server.$run.err"; then
    logins=$((logins + 1))
  else
    missed=$((missed + 1))
    echo "server run $run: the client never logged in" >>"$out/missed.txt"
  fi
done
attempts=$(grep -c 'Attempting to Reconnect!' "$out/client.out" || true)
errors=$(grep -c . "$out/client.err" || true)

awk -F'\t' -v alive="$alive" -v exit_code="$exit_code" -v runs="$server_runs" -v logins="$logins" -v missed="$missed" \
    -v attempts="$attempts" -v errors="$errors" -v long_lines="$long_lines" '
  NR == 1 { next }
  {
    t = $1; rss = $2 + 0
    if (rss > peak) peak = rss
    if (t <= 60 || first_minute == "") first_minute = rss
    last = rss
    if ($3 ~ /^-?[0-9]+$/) {
      f = $3 + 0
      if (fmin == "" || f < fmin) fmin = f
      if (fmax == "" || f > fmax) fmax = f
    }
    if (prev == "Client Disconnected!" && $5 == "Client Connected!") regained++
    if ($5 == "Client Disconnected!" && prev != "Client Disconnected!") lost++
    prev = $5
  }
  END {
    printf "client alive at the end: %s, exit code after SIGTERM: %s\n", alive, exit_code
    printf "peak RSS: %d kB\n", peak
    printf "RSS after the first minute: %d kB, at the end: %d kB (%+d kB)\n", first_minute, last, last - first_minute
    printf "FPS min/max: %s/%s\n", fmin, fmax
    printf "server runs: %d, client logged in to %d (reconnections: %d), missed %d\n", runs, logins, logins - 1, missed
    printf "losses seen in the title: %d, recoveries seen: %d, reconnect attempts logged: %d\n", lost, regained, attempts
    printf "error lines on the client stderr: %d\n", errors
    printf "long-line cases at full size: %s\n", long_lines
  }' "$samples"
echo "samples: $samples"

if [[ $alive != yes || $exit_code != 0 || $client_died -ne 0 || $missed -ne 0 || $errors -ne 0 || $long_lines != passed ]]; then
  exit 1
fi
