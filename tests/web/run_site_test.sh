#!/usr/bin/env bash
# Runs the served page's test (site_test.mjs): build-web/site from Python's
# HTTP server on the loopback, in Debian's headless chromium driven by
# puppeteer-core from npm (its locked version, no browser download). Skipped
# (exit 77) without the folder, python3, node, chromium or puppeteer-core.
#
#   tests/web/run_site_test.sh [SITE_DIR]
#
# Default: build-web/site (scripts/build_web.sh writes it).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=${1:-$root/build-web/site}
skip() { echo "run_site_test: $*; skipped" >&2; exit 77; }
[[ -f $site/index.html ]] || skip "no served folder $site (scripts/build_web.sh writes it)"
command -v python3 > /dev/null || skip "python3 is missing"
command -v node > /dev/null || skip "node is missing"
command -v chromium > /dev/null || skip "chromium is missing"

# One install at a time: the page's tests may start together.
exec {lock}> "$here/.npm-install.lock"
flock "$lock"
if [[ ! -d $here/node_modules/puppeteer-core || $here/package-lock.json -nt $here/node_modules ]]; then
    (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
        skip "puppeteer-core could not be installed from npm"
    touch "$here/node_modules"
fi
exec {lock}>&-

CHROMIUM=$(command -v chromium) PYTHON=$(command -v python3) node "$here/site_test.mjs" "$site" \
    "$root/share/icons/hicolor/scalable/apps/molvelderskampioentje.svg"
