#!/usr/bin/env bash
# A whole stage played by the bot in a real window: every crossing lands, the stage clears,
# screenshots taken on the way show real pictures, and the run exits through the normal path.
source "$(dirname "$0")/common.bash"

cat >"$work/script" <<SCRIPT
400 screenshot $work/crossing.png
SCRIPT
in_window "$work/log" "$binary" --data-dir "$work/data" --seed 8 --autoplay --stages 1 \
    --script "$work/script"
cat "$work/log.out"
grep -q '^stage-clear ' "$work/log.out"
grep -q '^autoplay: .* fell=0 stages_cleared=1 ' "$work/log.out"
check_png "$work/crossing.png" 540 960
check_no_window_errors "$work/log"
if grep -q '^\[error\]' "$work/log"; then
    grep '^\[error\]' "$work/log" | head -n 10
    exit 1
fi
