#!/usr/bin/env bash
# Runs the page test: the built page in Debian's headless chromium and in
# Firefox ESR, driven by puppeteer-core from npm (its locked version, no
# browser download). A browser that is not installed is left out; with
# neither, or without the page, node or puppeteer-core, the test is skipped
# (exit 77).
#
#   tests/web/run_page_test.sh [PAGE.html [WEB_SCREEN_TOOL]]
#
# Defaults: build-web/molvelderskampioentje.html and the native build's
# build/tests/web/web_screen_tool. PAGE_TEST_BROWSERS="chromium firefox"
# (the default) chooses the browsers.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:-$root/build-web/molvelderskampioentje.html}
tool=${2:-$root/build/tests/web/web_screen_tool}
skip() { echo "run_page_test: $*; skipped" >&2; exit 77; }
[[ -f $page ]] || skip "no page $page (scripts/build_web.sh builds it)"
[[ -x $tool ]] || { echo "run_page_test: no $tool; build the native tree first" >&2; exit 1; }
command -v node > /dev/null || skip "node is missing"

declare -A executable=([chromium]=chromium [firefox]=firefox-esr)
browsers=()
for browser in ${PAGE_TEST_BROWSERS:-chromium firefox}; do
    if command -v "${executable[$browser]}" > /dev/null; then
        browsers+=("$browser")
    else
        echo "run_page_test: ${executable[$browser]} is missing; the page is not tested in $browser" >&2
    fi
done
((${#browsers[@]} > 0)) || skip "no browser"

# One install at a time: the page's tests may start together.
exec {lock}> "$here/.npm-install.lock"
flock "$lock"
if [[ ! -d $here/node_modules/puppeteer-core || $here/package-lock.json -nt $here/node_modules ]]; then
    (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
        skip "puppeteer-core could not be installed from npm"
    touch "$here/node_modules"
fi
exec {lock}>&-

status=0
for browser in "${browsers[@]}"; do
    CHROMIUM=$(command -v chromium) FIREFOX=$(command -v firefox-esr) \
        node "$here/page_test.mjs" "$page" "$tool" "$root/tests/fixtures" "$browser" || status=1
done
exit $status
