#!/usr/bin/env bash
# Runs the page test in WebKit: WebKitGTK's MiniBrowser through its
# WebDriver (Debian's webkit2gtk-driver), driven by Selenium
# (python3-selenium), on a private Xvfb. Skipped (exit 77) when the page,
# the driver, the MiniBrowser, Selenium or Xvfb is missing. The served
# folder (build-web/site beside the page, or SITE_DIR) is served from
# Python's HTTP server on the loopback for the offline reload.
#
#   tests/web/run_webkit_test.sh [PAGE.html [SITE_DIR]]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:-$root/build-web/molvelderskampioentje.html}
site=${2:-$(dirname "$page")/site}
skip() { echo "run_webkit_test: $*; skipped" >&2; exit 77; }
[[ -f $page ]] || skip "no page $page (scripts/build_web.sh builds it)"
command -v WebKitWebDriver > /dev/null || skip "WebKitWebDriver (webkit2gtk-driver) is missing"
minibrowser=${MINIBROWSER:-}
if [[ -z $minibrowser ]]; then
    for candidate in /usr/lib/*/webkit2gtk-4.1/MiniBrowser /usr/lib/*/webkit2gtk-4.0/MiniBrowser; do
        [[ -x $candidate ]] && { minibrowser=$candidate; break; }
    done
fi
[[ -x $minibrowser ]] || skip "WebKitGTK's MiniBrowser is missing"
# Debian's python3, which has Debian's Selenium, before any other on PATH.
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3) || skip "python3 is missing"
"$python" -c 'import selenium.webdriver' 2> /dev/null || skip "Selenium (python3-selenium) is missing"
command -v xvfb-run > /dev/null || skip "xvfb-run (xvfb) is missing"

# No accessibility bus here: the browser need not look for one.
export NO_AT_BRIDGE=1 MINIBROWSER=$minibrowser
[[ -f $site/index.html ]] || { echo "run_webkit_test: no served folder $site (scripts/build-web.sh writes it)" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$python" "$here/webkit_test.py" "$page" "$site"
