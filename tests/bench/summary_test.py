#!/usr/bin/env python3
"""The budget summary of make bench (scripts/bench/summary.py) on kept result folders: the
start-up figure is the paired rounds' median difference, and a missing or failed run shows as
missing with the reason instead of breaking the table."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SUMMARY = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "bench", "summary.py")

PAIRED = {"name": "BM_WindowStartup", "iterations": 9, "first_boot_frame_ms": 181.4,
          "triangle_first_swap_ms": 174.9, "over_triangle_ms": 6.5,
          "over_triangle_min_ms": -3.25, "over_triangle_max_ms": 14.0,
          "over_triangle_q1_ms": 1.5, "over_triangle_q3_ms": 9.0}


def summary(window=None, floor=None):
    with tempfile.TemporaryDirectory() as folder:
        if window is not None:
            with open(os.path.join(folder, "window.json"), "w") as file:
                json.dump({"benchmarks": window}, file)
        if floor is not None:
            with open(os.path.join(folder, "floor.txt"), "w") as file:
                file.write(floor)
        done = subprocess.run([sys.executable, SUMMARY, folder], capture_output=True, text=True,
                              timeout=60)
    return done.returncode, done.stdout + done.stderr


def figure5_row(out):
    return next(line for line in out.splitlines() if line.strip().startswith("5."))


class StartupFigure(unittest.TestCase):
    def test_paired_rounds_give_the_median_difference_and_both_medians(self):
        code, out = summary([PAIRED], "gl-floor triangle: first_swap_ms=149.0 peak_rss_mb=93.0 "
                                      "frame_ms=0.800 (540 x 960, median of 5)\n")
        self.assertEqual(code, 0, out)
        # The floor's own first swap, taken minutes apart, is not what the figure subtracts.
        self.assertIn("+6.5", figure5_row(out))
        self.assertIn("rounds -3.2 to +14.0 ms, the middle half +1.5 to +9.0", out)
        self.assertIn("first boot frame 181.4 ms, bare triangle 174.9 ms", out)

    def test_missing_figures_show_as_missing_with_the_reason(self):
        cases = [
            ("no results at all", None, "no windowed start-up figures"),
            ("the game's start failed",
             [{"name": "BM_WindowStartup", "error_occurred": True,
               "error_message": "the start-up run printed no figures"}],
             "BM_WindowStartup: the start-up run printed no figures"),
            ("the bare triangle failed",
             [{"name": "BM_WindowStartup", "iterations": 9, "first_boot_frame_ms": 181.4,
               "label": "the bare triangle's run (x) printed no first swap"}],
             "the bare triangle's run (x) printed no first swap"),
        ]
        for what, window, reason in cases:
            with self.subTest(what):
                code, out = summary(window)
                self.assertEqual(code, 0, out)
                self.assertNotIn("Traceback", out)
                row = figure5_row(out)
                self.assertRegex(row, r"\(ms\)\s+-\s+<= \+10")
                self.assertIn("figure 5 missing: " + reason, out)


if __name__ == "__main__":
    unittest.main()
