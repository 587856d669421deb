#!/usr/bin/env bash
# The web page with a real screen reader: Debian's Orca under Xvfb in a
# private D-Bus session, the page in chromium (and in Firefox ESR), keys
# typed with xdotool, and Orca's own log of what it says ("SPEECH OUTPUT:"
# lines in its debug file; no speech synthesizer is started, Orca logs what
# it would say). It checks that once the page has loaded the main menu is
# spoken, and that after "1" (typed without switching Orca's mode first)
# the next question is spoken, once.
#
#   tests/web/orca_test.sh [PAGE.html]       (or MK_ORCA_PAGE=PAGE.html)
#
# Default page: build-web/molvelderskampioentje.html. MK_ORCA_BROWSERS
# chooses the browsers ("chromium firefox-esr"); MK_ORCA_KEEP=DIR keeps
# each run's logs (Orca's debug file, the browser's output) in DIR.
# Exits 77 (skipped) when orca, Xvfb, dbus-run-session, xdotool, the AT-SPI
# bus launcher, chromium or the page is missing.
#
# What Orca 43 (Debian 12) does with such a page, learnt on
# tests/web/orca_fixture.html (orca_fixture.html?variant=... for the others):
#
# - An element with role="application" is exposed by chromium and Firefox
#   as an AT-SPI "embedded" object. Orca puts itself into focus mode on it
#   (keys go to the page, a "1" is not Orca's "next heading" command) only
#   when it has children of its own that are not empty: Orca treats an
#   element with an explicit name (aria-label), an action (it is focusable)
#   and no useful children as a plain control, stays in browse mode, and
#   then takes "1" for itself ("No more headings at level 1.") so the page
#   never sees the key. An application whose only child is the aria-hidden
#   canvas has no children for Orca. With the visually hidden copy of the
#   screen rows inside the application element Orca switches to focus mode
#   when the page has loaded, says the application's label, and lets every
#   key through.
# - In browse mode Orca reads the whole page aloud once it has loaded ("say
#   all on load", on by default), the visually hidden rows and the live
#   region included, and then the live region's text is spoken a second
#   time as its announcement. In focus mode there is no say-all on load.
# - A polite live region is spoken when its text changes (Orca waits about
#   100 ms, then speaks the new text whole). Replacing the text once
#   (textContent = ...) is spoken once. Text that the live region already
#   has when Orca first sees the page is not announced.
# - Chromium's "Translate this page?" bar for a Dutch page in an English
#   browser is an alert that Orca speaks; the test turns translation off.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:-${MK_ORCA_PAGE:-$root/build-web/molvelderskampioentje.html}}
browsers=${MK_ORCA_BROWSERS:-chromium firefox-esr}

skip() {
    echo "orca_test: skipped: $*"
    exit 77
}
for tool in orca Xvfb dbus-run-session xdotool chromium; do
    command -v "$tool" > /dev/null || skip "$tool is missing"
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "the AT-SPI bus launcher (at-spi2-core) is missing"
[[ -f $page ]] || skip "no page $page (scripts/build-web.sh builds it)"
page=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")

# Orca refuses to start while another Orca of the same user runs, and the
# whole run has to leave nothing behind: where the system allows it, the
# run gets process and mount namespaces of its own (its own /proc), so no
# other Orca is seen, and when the run ends the kernel ends every process
# it started, whatever happened.
if [[ -z ${MK_ORCA_NAMESPACE:-} ]] && unshare --pid --fork --mount-proc --kill-child true 2> /dev/null; then
    MK_ORCA_NAMESPACE=1 exec unshare --pid --fork --mount-proc --kill-child "$0" "$page"
fi
if pgrep -u "$(id -u)" -x orca > /dev/null; then
    skip "another Orca of this user is running, and no namespace of our own to run ours in"
fi

status=0
ran=0
for browser in $browsers; do
    if ! command -v "$browser" > /dev/null; then
        echo "orca_test: $browser is missing; not tried"
        continue
    fi
    ran=$((ran + 1))
    echo "orca_test: $browser"
    "$here/orca_session.sh" "$browser" "$page" || status=1
done
((ran > 0)) || skip "no browser to run"
exit "$status"
