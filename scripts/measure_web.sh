#!/usr/bin/env bash
# Builds the web page when it is missing and measures it in Debian's
# headless chromium: the page's size, the time from navigation to the main
# menu, and chromium's processor time per kind of process over 10 s idle at
# the main menu, while a person's cell frame blinks, and idle again after
# that match (sound started), with the game's sleeps, its screen updates and
# the changes to the page's document (MutationObserver records) in each
# period; then the window front end the same way
# (scripts/measure_window.sh) when it is built; the served copy
# (build-web/site) too when python3 is there, and the return to a kept
# match after a reload when the native tests are built. MEASURE_SECONDS
# changes the 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build-web/molvelderskampioentje.html ]] || scripts/build_web.sh
if [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
CHROMIUM=$(command -v chromium) node tests/web/measure_page.mjs build-web/molvelderskampioentje.html "${MEASURE_SECONDS:-10}"

# The return to a kept 100-round match after a reload, against a plain
# reload (the record made by the native replay test).
if [[ -x build/tests/web/web_tests ]]; then
    CHROMIUM=$(command -v chromium) node tests/web/measure_resume.mjs build-web/molvelderskampioentje.html build/tests/web/web_tests
fi

# The served copy the same way, from Python's HTTP server on the loopback:
# the first load fills the service worker's cache, the others come from it.
if [[ -f build-web/site/index.html ]] && command -v python3 > /dev/null; then
    log=$(mktemp)
    python3 -u -m http.server --bind 127.0.0.1 -d build-web/site 0 > "$log" 2>&1 &
    server=$!
    trap 'kill $server 2> /dev/null; rm -f "$log"' EXIT
    port=
    for _ in $(seq 100); do
        port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log")
        [[ -n $port ]] && break
        sleep 0.05
    done
    if [[ -n $port ]]; then
        echo "the served copy (build-web/site, http://127.0.0.1:$port/):"
        CHROMIUM=$(command -v chromium) node tests/web/measure_page.mjs "http://127.0.0.1:$port/" "${MEASURE_SECONDS:-10}"
    fi
    kill $server
    wait $server 2> /dev/null || true
    trap - EXIT
    rm -f "$log"
fi

# The window front end in the same run, for comparison, when it is built.
if [[ -x build/molvelderskampioentje && -x scripts/measure_window.sh ]]; then
    echo "the window front end (scripts/measure_window.sh):"
    MEASURE_SECONDS=${MEASURE_SECONDS:-10} scripts/measure_window.sh build
fi
