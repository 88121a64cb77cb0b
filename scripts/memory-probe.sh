#!/usr/bin/env bash
# scripts/memory-probe.sh [BUILD...]: the real client's resident memory right after its game
# window shows, where it goes, and which builds take how much. Each BUILD (a build directory,
# default: build) runs game-client RUNS times on a private Xvfb, with a settings folder of its own,
# against the dev server; each run
# is read from /proc once the game window is mapped and SETTLE_MS later (its first frames
# presented). Prints, per build, the median run's totals (resident, proportional, private and
# shared, anonymous), the mappings that hold the most, and whether any text library is loaded.
# Give two builds (say one of main and one of a branch) to see them side by side. Rss counts a
# library's pages whoever else maps them; the split of those pages into private and shared (and
# so Pss) depends on which other programs run at the time, the anonymous pages do not.
#   RUNS=n       runs per build (default 5)
#   SETTLE_MS=n  wait after the window shows (default 200)
#   TOP=n        mappings listed per build (default 15)
#   PORT=n       the dev server's port (default 18419; one already listening there is used)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
settle_ms=${SETTLE_MS:-200}
top=${TOP:-15}
builds=()
for b in "${@:-$repo/build}"; do
  [ -x "$b/game-client" ] || { echo "no $b/game-client: build it first" >&2; exit 1; }
  builds+=("$(cd "$b" && pwd)")
done
server=${SERVER:-${builds[0]}/game-server}
dev_port=${PORT:-18419}
scratch=$(mktemp -d)

source "$repo/scripts/lib/session.sh"
trap 'cleanup; rm -rf "$scratch"' EXIT
use_own_settings_folder
start_private_display
ensure_dev_server

# Resident kB per mapping (anonymous ones as [anon]), then the totals of smaps_rollup.
read_memory() {
  local pid=$1 out=$2
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anon]" : $6 }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) printf "%d %s\n", rss[n], n }' "/proc/$pid/smaps" | sort -rn >"$out.maps"
  awk '/^(Rss|Pss|Private_Clean|Private_Dirty|Shared_Clean|Shared_Dirty|Anonymous):/ { sub(":", "", $1); print $1, $2 }' \
    "/proc/$pid/smaps_rollup" >"$out.totals"
}

measure() {
  local build=$1 run=$2 out=$3 client
  "$build/game-client" --server "127.0.0.1:$dev_port" >/dev/null 2>&1 &
  client=$!
  local shown=
  for _ in $(seq 500); do
    if xdotool search --onlyvisible --pid "$client" --name 'Ping:' >/dev/null 2>&1; then shown=1; break; fi
    sleep 0.02
  done
  [ -n "$shown" ] || { echo "run $run of $build: no game window within 10 s" >&2; kill "$client"; exit 1; }
  sleep "$(awk -v ms="$settle_ms" 'BEGIN { print ms / 1000 }')"
  read_memory "$client" "$out"
  kill "$client"
  wait "$client" 2>/dev/null || true
}

total() { awk -v key="$2" '$1 == key { print $2 }' "$1.totals"; }

# A build by its folder and the one above it, which tells two worktrees' builds apart.
label() { echo "$(basename "$(dirname "$1")")/$(basename "$1")"; }

medians=()
for i in "${!builds[@]}"; do
  for run in $(seq "$runs"); do measure "${builds[$i]}" "$run" "$scratch/b$i.r$run"; done
  # The run whose resident total is the median stands for the build.
  median=$(for run in $(seq "$runs"); do echo "$(total "$scratch/b$i.r$run" Rss) $run"; done |
           sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { print $2 }')
  medians+=("$scratch/b$i.r$median")
done

echo "Resident memory right after the game window shows, median of $runs runs (kB)"
printf '%-16s' ""
for b in "${builds[@]}"; do printf '%28s' "$(label "$b")"; done
echo
for key in Rss Pss Private_Clean Private_Dirty Shared_Clean Shared_Dirty Anonymous; do
  printf '%-16s' "$key"
  for m in "${medians[@]}"; do printf '%28s' "$(total "$m" "$key")"; done
  echo
done
printf '%-16s' "Rss of each run"
for i in "${!builds[@]}"; do
  printf '%28s' "$(for run in $(seq "$runs"); do printf '%s ' "$(total "$scratch/b$i.r$run" Rss)"; done)"
done
echo

# What only text needs: cairo and what it brings (libexpat stays: D-Bus reads XML with it).
text_libraries='libcairo|libpixman|libfontconfig|libfreetype|libpng|libbrotli'
for i in "${!builds[@]}"; do
  m=${medians[$i]}
  echo
  echo "$(label "${builds[$i]}"): the $top mappings that hold the most (kB resident)"
  head -n "$top" "$m.maps" | awk '{ printf "  %6d  %s\n", $1, $2 }'
  echo "  $(wc -l <"$m.maps") mappings with resident pages in all;" \
    "text libraries loaded: $(grep -cE "$text_libraries" "$m.maps" || true)" \
    "($(grep -E "$text_libraries" "$m.maps" | awk '{ s += $1 } END { print s + 0 }') kB)"
done
