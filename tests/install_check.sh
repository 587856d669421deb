#!/usr/bin/env bash
# `cmake --install` puts the game under games/ and its manual pages in
# section 6: the English one, and the Dutch one among the Dutch pages.
# $1: the build directory.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
[[ -x $prefix/games/molvelderskampioentje ]] || { echo "no games/molvelderskampioentje"; exit 1; }
# Each page: where it goes, and a heading of its language's page.
while read -r dir heading; do
    page=$prefix/share/man/$dir/molvelderskampioentje.6
    [[ -f $page ]] || { echo "no manual page in $dir"; exit 1; }
    grep -q '^\.TH MOLVELDERSKAMPIOENTJE 6' "$page" || { echo "the page in $dir is not in section 6"; exit 1; }
    grep -qx "\.SH $heading" "$page" || { echo "the page in $dir has no $heading section: the wrong language"; exit 1; }
    # No library page for the player to look up.
    ! grep -q '(3' "$page" || { echo "the page in $dir names a library page"; exit 1; }
done <<'PAGES'
man6 DESCRIPTION
nl/man6 BESCHRIJVING
PAGES
echo ok
