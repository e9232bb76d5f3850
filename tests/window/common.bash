# Shared by the windowed test scripts: a scratch folder, a private X server of portrait phone
# size, and the screenshot check. Sourced, never run on its own.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command under its own X server (Mesa's software OpenGL), keeping its log. Servers
# started at the same moment by parallel runs can race for a display number; a run that found
# no display is tried again. A run gets RUN_LIMIT seconds (120 unless set); past that it is
# stopped and the test says what it was waiting for.
in_window() {
    local log=$1
    shift
    local attempt status limit=${RUN_LIMIT:-120}
    for attempt in 1 2 3; do
        status=0
        timeout --kill-after=5 "$limit" xvfb-run -a -s "-screen 0 1080x1920x24" "$@" \
            >"$log.out" 2>"$log" || status=$?
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            echo "timed out after $limit s waiting for the run to end: $*"
            tail -n 30 "$log" "$log.out"
            return 1
        fi
        if [ "$status" -eq 0 ]; then
            if ! grep -q 'No display' "$log"; then
                return 0
            fi
        elif ! grep -q 'No display' "$log"; then
            break
        fi
        sleep 1
    done
    echo "failed: $*"
    tail -n 30 "$log" "$log.out"
    return 1
}

# The screenshot exists and shows a real picture of the given size.
check_png() {
    python3 "$here/png_check.py" "$1" "$2" "$3"
}

# No error or warning lines from the window, OpenGL, text or screenshots in a run's log.
check_no_window_errors() {
    local pattern='^\[(error|warning)\] (SDL: |No OpenGL|No display|Font|Text picture|Screenshot not|The window)'
    if grep -Eq "$pattern" "$1"; then
        echo "window errors in $1:"
        grep -E "$pattern" "$1" | head -n 20
        return 1
    fi
}
