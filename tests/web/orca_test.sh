#!/usr/bin/env bash
# The web page with a real screen reader: Debian's Orca under Xvfb in a
# private D-Bus session, the page in chromium (and in Firefox ESR), keys
# typed with xdotool, and Orca's own log of what it says ("SPEECH OUTPUT:"
# lines in its debug file; no speech synthesizer is started, Orca logs what
# it would say). It checks that once the page has loaded the main menu is
# spoken, once, that after "1" (typed without switching Orca's mode first)
# the next question is spoken, once, and then, key by key, each question of
# the set-up, the name field read as an edit box (the character that
# BackSpace took, the one Left reached, and not the game's read-back on
# top), the board's "Geef Uw zet" with the frame's cell, the cell the frame
# moves to, the computer's move with the next turn, B reading the whole
# board, the abort question, and the instructions with their key bar. Then
# two matches against "Gevorderden", the board known only from what is
# spoken: a whole 1-round match, whose last mark (the computer's with its
# line of three and "heeft gewonnen!", or the draw's) is spoken as played,
# B then reading the nine cells as played, and the result; and a 10-round
# match through its first round into round 2, announced with the symbols
# swapped and the computer's opening move.
#
#   tests/web/orca_test.sh [PAGE.html]       (or MK_ORCA_PAGE=PAGE.html)
#
# Default page: build-web/molvelderskampioentje.html. MK_ORCA_GAME=0 stops
# after the first question, for a page that is not the game (the stand-in).
# MK_ORCA_BROWSERS chooses the browsers ("chromium firefox-esr"); MK_ORCA_KEEP=DIR keeps
# each run's logs (Orca's debug file, the browser's output) in DIR.
# Exits 77 (skipped) when orca, Xvfb, dbus-run-session, xdotool, the AT-SPI
# bus launcher, chromium or the page is missing.
#
# What Orca 43.1 (Debian 12) does with such a page, in chromium and in
# Firefox ESR alike, learnt on tests/web/orca_fixture.html and variants:
#
# - An element with role="application" is an AT-SPI "embedded" object. Orca
#   goes into focus mode on it by itself (says "Focus mode"; keys then go to
#   the page) only when it has children that are not empty. With an
#   explicit name (aria-label), an action (it is focusable) and no useful
#   children, as when its only child is the aria-hidden canvas, Orca takes
#   it for a plain control and stays in browse mode: it then reads the
#   whole page aloud once it has loaded (say-all on load, on by default),
#   and it takes "1" for itself ("No more headings at level 1."), so the
#   page never sees the key. The visually hidden copy of the screen rows
#   inside the application element is what makes it an application to Orca.
# - In focus mode there is no say-all on load: the live region is the only
#   thing that speaks the main menu. In browse mode the say-all reads the
#   hidden rows and the live region as they are, and the live region's
#   announcement follows, so the menu is heard twice or once depending on
#   whether the live region was already filled.
# - A polite live region is spoken about 100 ms after its text changes, the
#   new text whole, once, whether it is set with textContent or built in
#   pieces in one task, inside the application element or beside it, and
#   also when it is filled while the page is still loading.
# - Twice: when the hidden rows are themselves a live region (each changed
#   row is spoken, then the live region's text), and in Firefox when the
#   same text is set again (chromium stays silent then).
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
[[ -f $page ]] || skip "no page $page (scripts/build_web.sh builds it)"
page=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")

# Runs a command in the background and gives its exit status. An interrupt
# or a request to end is passed on to it (with a process namespace, to the
# first process inside, which ends the run the same way), and waited for.
child=
run() {
    "$@" &
    child=$!
    local status=0
    wait "$child" || status=$?
    child=
    return "$status"
}
stop() {
    if [[ -n $child ]]; then
        local target=$child
        [[ -n ${namespace_parent:-} ]] && target=$(pgrep -P "$child" | head -n 1)
        kill -TERM "${target:-$child}" 2> /dev/null
        wait "$child" 2> /dev/null
    fi
    exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT

# Orca refuses to start while another Orca of the same user runs, and the
# whole run has to leave nothing behind: where the system allows it, the
# run gets process and mount namespaces of its own (its own /proc), so no
# other Orca is seen, and when the run ends, however it ends, the kernel
# ends every process it started. Its files are in a directory of this
# script's, removed afterwards.
if [[ -z ${MK_ORCA_NAMESPACE:-} ]] && unshare --pid --fork --mount-proc --kill-child true 2> /dev/null; then
    TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/mk-orca-test.XXXXXX")
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
    namespace_parent=1
    status=0
    MK_ORCA_NAMESPACE=1 run unshare --pid --fork --mount-proc --kill-child "$0" "$page" || status=$?
    exit "$status"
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
    run "$here/orca_session.sh" "$browser" "$page" || status=1
done
((ran > 0)) || skip "no browser to run"
exit "$status"
