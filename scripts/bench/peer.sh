#!/usr/bin/env bash
# The peer's figures, measured the same hour as ours: the rooftop crossing of bench/peer/
# (six buildings with 21 roof pipes and 40 facade windows each, a 40-part ladder, a character
# and eight followers, a follow camera, five labels and three buttons), run by Debian's godot3
# at a fixed 1/60 s per frame, 120 warm-up frames then 600 timed:
#   window    GLES2 on Mesa's software OpenGL under Xvfb at 540 x 960, no frame cap, no vsync,
#             on every core and again with LP_NUM_THREADS=2 on cores 0 and 1 (as ours)
#   headless  godot3-server, the same scene with no rendering
# Each figure is the median of PEER_RUNS runs (default 5). Prints one line per figure; with
# ROOFTOPS_BENCH_OUT set, also writes them to peer.txt there for the summary. Argument: the
# build folder (unused; the scene runs from a copy in a temporary folder).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
runs=${PEER_RUNS:-5}
if ! command -v godot3 >/dev/null; then
    echo "peer: godot3 is not installed (scripts/setup-deps installs it)"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The peer writes its settings and shader cache under the home folder and its imports beside
# the project: both go to the temporary folder, never into the checkout.
cp -r "$here/bench/peer" "$work/project"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$HOME"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print -1 }'; }
figure() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# One figure: the median of `runs` runs of "$@" (a command printing the peer's line).
measure() {
    local name=$1
    shift
    for _ in $(seq "$runs"); do
        "$@" 2>/dev/null | figure "$name" || true
    done | median
}

window() {
    xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" \
        godot3 --path "$work/project" --fixed-fps 60 --audio-driver Dummy --video-driver GLES2
}
window_two_cores() {
    LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" \
        godot3 --path "$work/project" --fixed-fps 60 --audio-driver Dummy --video-driver GLES2
}
headless() {
    godot3-server --path "$work/project" --fixed-fps 60 --audio-driver Dummy
}

lines=()
lines+=("peer window_frame_ms=$(measure frame_ms window)")
lines+=("peer window_2cores_frame_ms=$(measure frame_ms window_two_cores)")
if command -v godot3-server >/dev/null; then
    lines+=("peer headless_frames_per_s=$(measure frames_per_s headless)")
fi
for line in "${lines[@]}"; do
    echo "$line (godot3 $(godot3 --version 2>/dev/null | head -1), median of $runs)"
done
if [ -n "${ROOFTOPS_BENCH_OUT:-}" ]; then
    printf '%s\n' "${lines[@]}" > "$ROOFTOPS_BENCH_OUT/peer.txt"
fi
