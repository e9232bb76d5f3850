#!/usr/bin/env bash
# The windowed figures, under Xvfb with Mesa's software OpenGL at 540 x 960: start-up (exec to
# the first boot frame and to the first game frame) with peak memory, and a frame of the
# busiest crossing drawn (milliseconds per rendered frame, budget 2.3). Argument: the build
# folder.
set -euo pipefail
build=${1:-build}
# -noreset: with one client at a time, Xvfb would reset itself whenever a run closes (compiling
# its keymap again), and the next run's start would wait for it; a desktop's display server
# keeps running between launches.
exec xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" \
    "$build/bench/rooftops_bench" --benchmark_filter='BM_Window' 2>/dev/null
