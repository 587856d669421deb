#!/usr/bin/env bash
# `cmake --install` puts the game under games/ and its manual page in
# section 6. $1: the build directory.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
[[ -x $prefix/games/molvelderskampioentje ]] || { echo "no games/molvelderskampioentje"; exit 1; }
page=$prefix/share/man/man6/molvelderskampioentje.6
[[ -f $page ]] || { echo "no manual page in section 6"; exit 1; }
grep -q '^\.TH MOLVELDERSKAMPIOENTJE 6' "$page" || { echo "the manual page is not in section 6"; exit 1; }
echo ok
