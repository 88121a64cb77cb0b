#!/usr/bin/env bash
# scripts/check-fresh-debian.sh [12|13]: the README's two set-up commands on a clean minimal
# Debian 12 or 13 (scripts/lib/fresh_debian.sh; root, network; 12 unless told), as root logs in
# there: no LANG or LC_* set, root's PATH. From a clone of the committed tree (HEAD) with the shared
# folder beside it as ../shared:
#   1. scripts/play.sh without a display, as over ssh: one line saying it needs a graphical
#      session, exit code 1, within seconds and before installing or building anything;
#   2. scripts/test.sh: installs, builds, every test, the fuzz runs, the Windows leg, the Debian
#      package through lintian, the style check; it must end 0;
#   3. scripts/play.sh on an Xvfb: the game window's title reaches "Client Connected!" against the
#      dev server and its bots;
#   4. the Debian package step 2 made, installed with apt, and /usr/games/game-client started
#      from it reaching "Client Connected!" too.
# Each step's figures (exit code, time) are printed. Slow (about an hour on two cores), so not
# part of scripts/test.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
shared=$(cd "$repo/../shared" && pwd)
release=${1:-12}

source "$repo/scripts/lib/fresh_debian.sh"
fresh_debian "$(mktemp -u /var/tmp/fresh-debian-$release.XXXXXX)" "$release"
mkdir -p "$debian/root/game"
# A clone, as a contributor's tree is: the style check lists the files it checks with git.
git clone -q "$repo" "$debian/root/game/repo"
cp -a "$shared" "$debian/root/game/shared"
echo "Debian $(cat "$debian/etc/debian_version") in $debian"

step_started=$SECONDS
step() {
  step_started=$SECONDS
  echo
  echo "== $* ($(date -u +%H:%M:%S))"
}
took() { echo "took $((SECONDS - step_started)) s"; }
status=0

# Waits up to 60 s for a window whose title holds "Client Connected!" and prints its title.
wait_connected='
  for _ in $(seq 300); do
    window=$(xdotool search --name "Client Connected!" 2>/dev/null | sed -n 1p)
    [ -n "$window" ] && break
    sleep 0.2
  done
  echo "game window: $(xdotool getwindowname "$window" 2>/dev/null || echo none)"
  [ -n "$window" ]
'

step "1. scripts/play.sh without a display"
in_debian 'cd /root/game/repo && scripts/play.sh' >"$debian/play-1.log" 2>&1 && code=0 || code=$?
cat "$debian/play-1.log"
echo "exit code $code"
took
[[ $code -eq 1 && $(wc -l <"$debian/play-1.log") -eq 1 ]] &&
  grep -q '^game-client: needs a graphical session' "$debian/play-1.log" && ((SECONDS - step_started < 10)) || status=1

step "2. scripts/test.sh"
in_debian 'cd /root/game/repo && scripts/test.sh' >"$debian/test.log" 2>&1 && code=0 || code=$?
grep -E '^(layers:|[0-9]+% tests passed|The following tests|.*\(Failed\)|.*\(Skipped\)|WARNING|release build|windows|lintian|debian package|style|FAIL|tests:)' \
  "$debian/test.log" || true
echo "exit code $code"
took
[[ $code -eq 0 ]] || status=1

step "3. scripts/play.sh on an Xvfb"
in_debian '
  cd /root/game/repo
  source scripts/lib/session.sh
  start_private_display
  # Its first run builds the game (minutes): built first, so that the wait below is the game'"'"'s.
  scripts/play.sh --version >/tmp/play-3.log 2>&1 || { tail -n 20 /tmp/play-3.log; exit 1; }
  scripts/play.sh >/tmp/play-3.log 2>&1 &
  play=$!
  '"$wait_connected"'
  connected=$?
  # play.sh waits on the client it started, and the client holds the dev server play.sh started.
  pkill -f "^/root/game/repo/build/game-client" 2>/dev/null
  wait "$play" 2>/dev/null
  cleanup
  exit $connected
' || status=1
took

step "4. the Debian package, installed with apt"
in_debian '
  package=$(ls /root/game/repo/build-package/*.deb 2>/dev/null | sed -n 1p)
  [ -n "$package" ] || { echo "no package in build-package/"; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
  echo "installed $(basename "$package"): $(dpkg-query -W -f="\${Version}" game-client)"
  cd /root/game/repo
  source scripts/lib/session.sh
  start_private_display
  ensure_dev_server --bots 3
  /usr/games/game-client >/tmp/play-4.log 2>&1 &
  pids+=($!)
  '"$wait_connected"'
  connected=$?
  cleanup
  exit $connected
' || status=1
took

step "done on Debian $release: $([[ $status -eq 0 ]] && echo "both commands work" || echo "FAILED")"
exit $status
