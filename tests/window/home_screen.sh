#!/usr/bin/env bash
# The game opens in a window, draws its home screen and writes frame 70 (after the boot
# splash) as a PNG, then quits through the normal path after frame 75.
source "$(dirname "$0")/common.bash"

in_window "$work/log" "$binary" --data-dir "$work/data" --seed 7 \
    --screenshot "$work/home.png" --at-frame 70 --frames 75
if [ -n "${ROOFTOPS_SCREENSHOT_DIR:-}" ]; then cp "$work/home.png" "$ROOFTOPS_SCREENSHOT_DIR/home.png"; fi
check_png "$work/home.png" 540 960
grep -q 'Screenshot written' "$work/log"
check_no_window_errors "$work/log"
