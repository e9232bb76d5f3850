#!/usr/bin/env bash
# The windowed figures, under Xvfb with Mesa's software OpenGL at 540 x 960: start-up (exec to
# the first boot frame and to the first game frame) with peak memory, each first start paired
# with a bare window's (gl-floor triangle) under the same Xvfb, a frame of the busiest
# crossing drawn (milliseconds per rendered frame), and the allocations of a drawn frame by
# origin; the busiest frame again with Mesa's rasterizer on two threads on cores 0 and 1
# (LP_NUM_THREADS=2 taskset -c 0,1). With ROOFTOPS_BENCH_OUT set, the figures also go there as
# JSON (window.json, window-2cores.json) for the summary. Argument: the build folder.
set -euo pipefail
build=${1:-build}
out=${ROOFTOPS_BENCH_OUT:-}
json() {
    if [ -n "$out" ]; then
        echo "--benchmark_out=$out/$1" --benchmark_out_format=json
    fi
}
# -noreset: with one client at a time, Xvfb would reset itself whenever a run closes (compiling
# its keymap again), and the next run's start would wait for it; a desktop's display server
# keeps running between launches.
server=(-s "-screen 0 1080x1920x24 -noreset")
# The bare window BM_WindowStartup pairs with the game's starts (figure 5). Without it the game's
# own figures are still taken and figure 5 is shown as missing.
if floor=$("$(dirname "$0")/floor-program" "$build"); then
    export ROOFTOPS_BENCH_FLOOR=$floor
else
    echo "window.sh: the bare window could not be built; figure 5 will be missing" >&2
fi
# shellcheck disable=SC2046  # json prints two words on purpose
xvfb-run -a "${server[@]}" "$build/bench/rooftops_bench" --benchmark_filter='BM_Window' \
    $(json window.json)
# ROOFTOPS_BENCH_2CORES names the two cores (default 0,1): on a shared machine, two idle ones.
cores2=${ROOFTOPS_BENCH_2CORES:-0,1}
echo "With LP_NUM_THREADS=2 taskset -c $cores2:"
# shellcheck disable=SC2046
LP_NUM_THREADS=2 taskset -c "$cores2" xvfb-run -a "${server[@]}" "$build/bench/rooftops_bench" \
    --benchmark_filter='BM_WindowBusiestRun' $(json window-2cores.json) 2>/dev/null
