#!/usr/bin/env bash
# The served page's costs as ratios to a floor page that does the same work
# in the least way, beside scripts/ratios.sh for the terminal and the window:
# navigation to the drawn main menu on a first visit and reloaded, and the
# processor time of all of chromium's processes while the frame blinks
# (tests/web/page_ratios.mjs says how the floor does the game's work); and
# the bytes of a first visit.
# Usage: scripts/ratios_web.sh [--quick] [--blink]   (the page is built when
# missing).
# --quick: few pairs and 1 s windows, failing unless every ratio came out as
# a number (exit 77 without emscripten, python3, node, chromium or
# puppeteer-core). --blink: the blinking only.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
for option in "$@"; do
    case $option in
        --quick|--blink) options+=("$option") ;;
        *) echo "usage: scripts/ratios_web.sh [--quick] [--blink]" >&2; exit 2 ;;
    esac
done
for tool in python3 node chromium; do
    command -v "$tool" > /dev/null || { echo "ratios_web: no $tool; skipped"; exit 77; }
done
if [[ ! -f build-web/site/index.html ]]; then
    command -v emcmake > /dev/null || { echo "ratios_web: no emscripten; skipped"; exit 77; }
    scripts/build_web.sh > /dev/null
fi
exec {lock}> tests/web/.npm-install.lock
flock "$lock"
if [[ ! -d tests/web/node_modules/puppeteer-core || tests/web/package-lock.json -nt tests/web/node_modules ]]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
        { echo "ratios_web: puppeteer-core could not be installed; skipped"; exit 77; }
    touch tests/web/node_modules
fi
exec {lock}>&-
CHROMIUM=$(command -v chromium) PYTHON=$(command -v python3) exec node tests/web/page_ratios.mjs build-web/site "${options[@]}"
