#!/usr/bin/env bash
# Builds the web page when it is missing and measures it in Debian's
# headless chromium: the page's size, the time from navigation to the main
# menu, and chromium's processor time per kind of process over 10 s idle at
# the main menu, while a person's cell frame blinks, and idle again after
# that match (sound started), with the game's sleeps, its screen updates and
# the changes to the page's document (MutationObserver records) in each
# period; then the window front end the same way
# (scripts/measure-window.sh) when it is built. MEASURE_SECONDS changes the
# 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build-web/molvelderskampioentje.html ]] || scripts/build-web.sh
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
CHROMIUM=$(command -v chromium) node tests/web/measure_page.mjs build-web/molvelderskampioentje.html "${MEASURE_SECONDS:-10}"

# The window front end in the same run, for comparison, when it is built.
if [[ -x build/molvelderskampioentje && -x scripts/measure-window.sh ]]; then
    echo "the window front end (scripts/measure-window.sh):"
    MEASURE_SECONDS=${MEASURE_SECONDS:-10} scripts/measure-window.sh build
fi
