#!/usr/bin/env bash
# The floor under the window's figures: a bare SDL2 window with an OpenGL 3.3 core context
# under the same Xvfb and Mesa software renderer at 540 x 960, timed from exec to its first
# swap, with its peak memory (figure 6), and the steady cost of a frame that only clears and
# swaps (figure 5); once only clearing, once drawing one shaded triangle, and the triangle
# again with two rasterizer threads on two cores (the floor of the two-core figure). Built from
# scripts/bench/gl-floor.cpp into the build folder (floor-program). The bare triangle that the
# start-up budget is set against runs in window.sh instead, paired with the game's starts under
# one Xvfb; these lines are the floor's own.
# Argument: the build folder.
set -euo pipefail
build=${1:-build}
program=$("$(dirname "$0")/floor-program" "$build")
# -noreset: with one client at a time, Xvfb would reset itself whenever a run closes (compiling
# its keymap again), and the next run's start would wait for it; a desktop's display server
# keeps running between launches.
# With ROOFTOPS_BENCH_OUT set, the lines also go to floor.txt there for the summary, and the
# triangle's on two cores (the two-core busiest frame's floor) to floor-2cores.txt.
# ROOFTOPS_BENCH_2CORES names those two cores (default 0,1), as for window.sh.
copy=/dev/null
copy2=/dev/null
if [ -n "${ROOFTOPS_BENCH_OUT:-}" ]; then
    copy=$ROOFTOPS_BENCH_OUT/floor.txt
    copy2=$ROOFTOPS_BENCH_OUT/floor-2cores.txt
fi
cores2=${ROOFTOPS_BENCH_2CORES:-0,1}
xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" \
    bash -c '"$0" clear 5 && "$0" triangle 5' "$program" 2>/dev/null |
    tee "$copy"
echo "With LP_NUM_THREADS=2 taskset -c $cores2:"
LP_NUM_THREADS=2 taskset -c "$cores2" xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" \
    "$program" triangle 5 2>/dev/null | tee "$copy2"
