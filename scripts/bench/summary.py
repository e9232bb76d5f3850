#!/usr/bin/env python3
"""The budgets beside this run's figures and the peer's, read from the files that
scripts/run-benchmarks keeps in BUILD/bench-results/: logic.json and window*.json (Google
Benchmark), floor.txt and floor-2cores.txt (scripts/bench/floor.sh) and peer.txt
(scripts/bench/peer.sh). A figure that was not measured (no display, no peer installed, a
failed run) shows as "-", figure 5 with a line saying why. Argument: that folder."""

import json
import os
import re
import sys


def benchmarks(folder, name):
    try:
        with open(os.path.join(folder, name)) as file:
            return {entry["name"].split("/")[0]: entry for entry in json.load(file)["benchmarks"]}
    except (OSError, ValueError, KeyError):
        return {}


def value(entries, bench, key):
    entry = entries.get(bench)
    if entry is None or entry.get("error_occurred"):
        return None
    return entry.get(key)


def text_figure(folder, name, pattern):
    try:
        with open(os.path.join(folder, name)) as file:
            found = re.search(pattern, file.read())
    except OSError:
        return None
    return float(found.group(1)) if found else None


def startup_pairs(window):
    """Figure 5 from BM_WindowStartup's paired rounds (the game's start and a bare triangle's
    under one Xvfb): the median of the rounds' differences, and the note printed under the
    table (the medians and the spread, or why the figure is missing)."""
    entry = window.get("BM_WindowStartup")
    if entry is None:
        return None, "(figure 5 missing: no windowed start-up figures; window.sh takes them)"
    if entry.get("error_occurred"):
        why = entry.get("error_message") or "failed"
        return None, f"(figure 5 missing: BM_WindowStartup: {why})"
    keys = ("over_triangle_ms", "over_triangle_min_ms", "over_triangle_q1_ms",
            "over_triangle_q3_ms", "over_triangle_max_ms", "first_boot_frame_ms",
            "triangle_first_swap_ms")
    figures = [entry.get(key) for key in keys]
    if None in figures:
        return None, f"(figure 5 missing: {entry.get('label') or 'no paired bare triangle'})"
    over, least, first, third, most, boot, triangle = figures
    return over, (f"(figure 5: the median of {entry.get('iterations')} rounds under one Xvfb, "
                  f"each the game's first start and a bare triangle's one after the other, the "
                  f"order alternating;\n   rounds {least:+.1f} to {most:+.1f} ms, the middle half "
                  f"{first:+.1f} to {third:+.1f}; first boot frame {boot:.1f} ms, bare triangle "
                  f"{triangle:.1f} ms, medians of the same rounds)")


def shown(number, digits):
    return "-" if number is None or number < 0 else f"{number:,.{digits}f}"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/bench-results"
    logic = benchmarks(folder, "logic.json")
    window = benchmarks(folder, "window.json")
    two = benchmarks(folder, "window-2cores.json")

    def whole_frame(entries):
        render = value(entries, "BM_WindowBusiestRun", "render_ms_per_frame")
        logic_us = value(entries, "BM_WindowBusiestRun", "logic_us_per_frame")
        return None if render is None or logic_us is None else render + logic_us / 1000.0

    busiest = logic.get("BM_BusiestCrossingFrame")
    logic_us = None
    if busiest is not None and not busiest.get("error_occurred"):
        logic_us = busiest["real_time"] if busiest.get("time_unit") == "us" else None
    over, startup_note = startup_pairs(window)
    # The bare window drawing a triangle, a frame: the floor under each busiest-frame figure.
    floor_pattern = r"gl-floor triangle: .*frame_ms=([0-9.]+)"
    floor_all = text_figure(folder, "floor.txt", floor_pattern)
    floor_two = text_figure(folder, "floor-2cores.txt", floor_pattern)
    peer = lambda key: text_figure(folder, "peer.txt", key + r"=([0-9.]+)")

    rows = [
        ("1. logic, busiest frame (us)", shown(logic_us, 2), "<= 10", "-", "-"),
        ("2. headless autoplay, 100 stages (frames/s)",
         shown(value(logic, "BM_AutoplayThroughput", "frames_per_s"), 0), ">= 200,000",
         shown(peer("headless_frames_per_s"), 0), "-"),
        ("3a. window, busiest frame, all cores (ms)", shown(whole_frame(window), 3), "<= 2.0",
         shown(peer("window_frame_ms"), 3), shown(floor_all, 3)),
        ("3b. window, busiest frame, 2 threads on 2 cores (ms)", shown(whole_frame(two), 3),
         "<= 3.0", shown(peer("window_2cores_frame_ms"), 3), shown(floor_two, 3)),
        ("4. allocations of our code per drawn frame",
         shown(value(window, "BM_WindowDrawnFrameAllocations", "game_allocs_per_frame"), 2),
         "0", "-", "-"),
        ("5. exec to first boot frame, over a bare triangle (ms)",
         "-" if over is None else f"{over:+.1f}", "<= +10", "-", "-"),
    ]
    print()
    print("Budgets beside this run's figures, the peer's (godot3, same scene, same hour) and the "
          "bare window's:")
    header = ("figure", "ours", "budget", "peer", "floor (bare triangle)")
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  " + "  ".join(cell.ljust(width) for cell, width in zip(row, widths)))
    print("  " + startup_note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
