#!/usr/bin/env bash
# scripts/replay-fuzz.sh [SECONDS] [BUILD]  (default 30 s, build-test)
#
# The real program's check against damaged recordings: mutants of the regression recordings
# (tests/recordings and format1/) and of crafted ones (scripts/lib/crafted_recordings.py: a long
# quiet stretch, lines of many members, gzip members one after another, junk after them)
# (scripts/lib/mutate_recording.py: numbers at their edges, lines dropped, doubled, moved or cut,
# fields renamed, junk bytes, the file cut short, compressed in one member or several or not)
# each go through `game-client --replay FILE --check` of BUILD (scripts/test.sh's, built with
# AddressSanitizer and UBSan) under `timeout`, one after another until SECONDS have passed. Every
# run must end with exit code 0 (replays as recorded), 1 (diverges) or 2 (refused), within
# PER_RUN seconds (default 20) and without a sanitizer's report. Prints the count of each exit
# code; exits non-zero when any run ended otherwise, leaving the mutant under
# BUILD/replay-fuzz/findings/ with its seed in its name (the same seed makes the same mutant).
# SEED sets the first mutant's seed (default: the time).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$repo/build-test}
per_run=${PER_RUN:-20}
seed=${SEED:-$(date +%s)}
if [[ ! $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [SECONDS] [BUILD]" >&2
  exit 2
fi
ninja -C "$build" -j2 game-client >/dev/null

work=$build/replay-fuzz
findings=$work/findings
mkdir -p "$work" "$findings"
# Beside the regression recordings, the crafted ones (scripts/lib/crafted_recordings.py): ten
# minutes without input, lines of 105,000 members, a session in two gzip members, one with junk
# after its member, one with a second member cut short.
crafted=$work/crafted
python3 "$repo/scripts/lib/crafted_recordings.py" "$crafted" "$repo/tests/recordings/bots_and_reconnect.rec"
mapfile -t sources < <(ls "$repo"/tests/recordings/*.rec "$repo"/tests/recordings/format1/*.txt "$crafted"/*.rec)

# A sanitizer's report (a leak too) is a finding whatever the exit code; its own codes keep it
# apart from the check's.
export ASAN_OPTIONS=detect_leaks=1:exitcode=97
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=98

declare -A counts=()
runs=0
status=0
started=$SECONDS
while ((SECONDS - started < seconds)); do
  source=${sources[$((seed % ${#sources[@]}))]}
  mutant=$work/mutant.rec
  what=$(python3 "$repo/scripts/lib/mutate_recording.py" "$source" "$mutant" "$seed")
  code=0
  timeout -s KILL "$per_run" "$build/game-client" --replay "$mutant" --check >/dev/null 2>"$work/stderr" || code=$?
  if grep -q -e 'Sanitizer' -e 'runtime error:' "$work/stderr"; then code="$code+report"; fi
  counts[$code]=$((${counts[$code]:-0} + 1))
  runs=$((runs + 1))
  case $code in
    0 | 1 | 2) ;;
    *)
      status=1
      kept=$findings/$(basename "${source%.*}")-seed$seed.rec
      cp "$mutant" "$kept"
      reason="exit $code"
      [[ $code == 137 ]] && reason="killed after ${per_run} s"
      echo "replay-fuzz: $(basename "$source") seed $seed ($what): $reason; kept in $kept" >&2
      tail -n 5 "$work/stderr" >&2
      ;;
  esac
  seed=$((seed + 1))
done

summary=""
for code in $(printf '%s\n' "${!counts[@]}" | sort); do summary+=" exit $code: ${counts[$code]},"; done
echo "replay-fuzz: $runs mutants checked in $((SECONDS - started)) s;${summary%,}"
exit $status
