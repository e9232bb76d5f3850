#!/usr/bin/env bash
# The web build's figures in headless Chromium (tests/web/figures.mjs), beside the desktop's.
# Needs `make web` first; without build-web/ it says so and leaves the figures out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$root/build-web
if [ ! -f "$folder/rooftops.html" ]; then
  echo "web figures: no build-web/rooftops.html (run make web first)"
  exit 0
fi
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
# An X display for the whole-frame figure's headful Chromium (Mesa's llvmpipe, as the window's).
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1080x1920x24")
fi
ROOFTOPS_WEB_DIR=$folder "${run[@]}" node "$root/tests/web/figures.mjs"
