#!/usr/bin/env bash
# Soak run: the autoplay bot plays many stages in one headless process, missing a crossing now
# and then, and this prints the figures that tell a slow leak or a growing pool:
#   - resident memory after stage 100 and after the last stage, and their difference (< 1 MB);
#   - the ladder parts in the scene at the end against a one-stage run (the pool never grows),
#     and the scene's object count likewise;
#   - the error lines in the log (none).
# Not part of the test pass; exits non-zero when a figure is out of bounds.
#
# usage: bench/soak.sh [BINARY] [STAGES]     (defaults: build/rooftops, 2000)
set -uo pipefail

binary=${1:-build/rooftops}
stages=${2:-2000}
early=100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count_objects() {  # scene dump, object name ("" for all)
  python3 -c '
import json, sys
objects = json.load(open(sys.argv[1]))["objects"]
print(sum(1 for o in objects if sys.argv[2] in ("", o["name"])))' "$1" "$2"
}

rss_kb() {
  awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null
}

# The reference: one stage, same seed.
"$binary" --headless --seed 11 --data-dir "$work/short-data" --autoplay --autoplay-miss 0.2 \
  --stages 1 --dump-scene "$work/short.json" >/dev/null 2>"$work/short.log" || {
  echo "soak: the one-stage run failed"; cat "$work/short.log"; exit 1; }

start=$(date +%s)
mkfifo "$work/progress"
"$binary" --headless --seed 11 --data-dir "$work/data" --autoplay --autoplay-miss 0.2 \
  --stages "$stages" --dump-scene "$work/long.json" >"$work/progress" 2>"$work/long.log" &
game=$!

ended=0
rss_early=""
rss_late=""
late_stage=0
while IFS= read -r line; do
  case $line in
    stage-clear* | game-over*)
      ended=$((ended + 1))
      rss=$(rss_kb "$game")
      [ -n "$rss" ] || continue
      if [ "$ended" -eq "$early" ]; then rss_early=$rss; fi
      if [ "$ended" -gt "$early" ]; then rss_late=$rss; late_stage=$ended; fi
      ;;
  esac
done <"$work/progress"
wait $game
status=$?
seconds=$(($(date +%s) - start))

errors=$(grep -c '^\[error\]' "$work/long.log")
parts_short=$(count_objects "$work/short.json" LadderPart)
parts_long=$(count_objects "$work/long.json" LadderPart)
objects_short=$(count_objects "$work/short.json" "")
objects_long=$(count_objects "$work/long.json" "")

echo "soak: $ended stages in ${seconds}s, exit status $status"
echo "soak: resident memory after stage $early: ${rss_early:-?} kB, after stage $late_stage: ${rss_late:-?} kB"
failed=0
if [ -n "$rss_early" ] && [ -n "$rss_late" ]; then
  growth=$((rss_late - rss_early))
  echo "soak: resident memory grew by $growth kB (limit 1024 kB)"
  [ "$growth" -lt 1024 ] || failed=1
else
  echo "soak: resident memory not measured (the run ended before stage $early)"
  failed=1
fi
echo "soak: ladder parts at the end: $parts_long (after one stage: $parts_short)"
echo "soak: scene objects at the end: $objects_long (after one stage: $objects_short)"
echo "soak: error lines: $errors"
grep '^\[error\]' "$work/long.log" | sort | uniq -c | sort -rn | head -5
[ "$status" -eq 0 ] && [ "$ended" -eq "$stages" ] && [ "$errors" -eq 0 ] &&
  [ "$parts_long" -eq "$parts_short" ] || failed=1
exit $failed
