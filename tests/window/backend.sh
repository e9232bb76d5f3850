#!/usr/bin/env bash
# The windowed backend's own checks that need a real window and OpenGL context (text pictures,
# resizing down to 1 x 1): the sdl test binary's "Windowed" tests, under Xvfb.
source "$(dirname "$0")/common.bash"

tests=$(dirname "$binary")/tests/sdl_tests
in_window "$work/log" "$tests" --gtest_filter='Windowed*' --gtest_brief=1
cat "$work/log.out" | tail -n 3
if grep -q 'SKIPPED' "$work/log.out"; then
    echo "windowed tests were skipped although a display was given"
    exit 1
fi
