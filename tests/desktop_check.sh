#!/usr/bin/env bash
# `cmake --install` puts the desktop entry (starting the installed binary
# in a window), the icons and the AppStream description in place, and the
# desktop's own checkers accept them. Skipped (77) without the checkers.
# $1: the build directory.
set -euo pipefail
command -v desktop-file-validate > /dev/null || { echo "SKIP: no desktop-file-validate"; exit 77; }
command -v appstreamcli > /dev/null || { echo "SKIP: no appstreamcli"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null

entry=$prefix/share/applications/nl.molvelder.molvelderskampioentje.desktop
[[ -f $entry ]] || { echo "FAIL: no desktop entry"; exit 1; }
desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate"; exit 1; }
grep -qx "Exec=$prefix/games/molvelderskampioentje --window" "$entry" ||
    { echo "FAIL: Exec is not the installed binary with --window: $(grep ^Exec "$entry")"; exit 1; }
grep -qx 'Categories=Game;BoardGame;' "$entry" || { echo "FAIL: categories"; exit 1; }
[[ -f $prefix/share/icons/hicolor/scalable/apps/molvelderskampioentje.svg ]] || { echo "FAIL: no SVG icon"; exit 1; }
png=$prefix/share/icons/hicolor/48x48/apps/molvelderskampioentje.png
[[ -f $png ]] || { echo "FAIL: no 48x48 icon"; exit 1; }
# The PNG's own size, from its header: width and height at bytes 16..23.
[[ $(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n') == 0000003000000030 ]] || { echo "FAIL: the PNG icon is not 48 x 48"; exit 1; }
metainfo=$prefix/share/metainfo/nl.molvelder.molvelderskampioentje.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || { echo "FAIL: appstreamcli validate"; exit 1; }
grep -q '<launchable type="desktop-id">nl.molvelder.molvelderskampioentje.desktop</launchable>' "$metainfo" ||
    { echo "FAIL: the metainfo does not launch the desktop entry"; exit 1; }
echo ok
