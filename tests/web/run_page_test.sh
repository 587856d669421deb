#!/usr/bin/env bash
# Runs the page test: the built page in Debian's headless chromium, driven
# by puppeteer-core from npm (its locked version, no browser download).
#
#   tests/web/run_page_test.sh [PAGE.html [WEB_SCREEN_TOOL]]
#
# Defaults: build-web/molvelderskampioentje.html and the native build's
# build/tests/web/web_screen_tool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:-$root/build-web/molvelderskampioentje.html}
tool=${2:-$root/build/tests/web/web_screen_tool}
[[ -f $page ]] || { echo "run_page_test: no page $page; run scripts/build-web.sh" >&2; exit 1; }
[[ -x $tool ]] || { echo "run_page_test: no $tool; build the native tree first" >&2; exit 1; }
command -v chromium > /dev/null || { echo "run_page_test: chromium is missing" >&2; exit 1; }

if [[ ! -d $here/node_modules/puppeteer-core || $here/package-lock.json -nt $here/node_modules ]]; then
    (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    touch "$here/node_modules"
fi
CHROMIUM=$(command -v chromium) node "$here/page_test.mjs" "$page" "$tool" "$root/tests/fixtures"
