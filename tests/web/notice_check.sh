#!/usr/bin/env bash
# The page can be published as it is: the single file and the served copy
# both say that the game is free software under the GPL version 2 and link
# the licence, the copyright notes (the program's and the font's) and the
# source, and each linked file lies beside the page. Skipped (77) without
# the built page.
#
#   notice_check.sh BUILD-WEB-DIRECTORY
set -euo pipefail
dir=$1
[[ -f $dir/molvelderskampioentje.html && -d $dir/site ]] || { echo "SKIP: no built page in $dir"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for page in "$dir/molvelderskampioentje.html" "$dir/site/index.html"; do
    notice=$(sed -n '/<p id="notice">/,/<\/p>/p' "$page")
    [[ -n $notice ]] || fail "$page has no notice"
    grep -q 'GNU GPL versie 2' <<< "$notice" || fail "$page: the notice names no licence: $notice"
    for file in LICENSE.txt copyright.txt molvelderskampioentje-source.tar.xz; do
        grep -q "href=\"$file\"" <<< "$notice" || fail "$page: the notice does not link $file"
        [[ -s $(dirname "$page")/$file ]] || fail "no $file beside $page"
    done
    here=$(dirname "$page")
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$here/LICENSE.txt" && grep -q 'Version 2, June 1991' "$here/LICENSE.txt" ||
        fail "$here/LICENSE.txt is not the GPL version 2"
    grep -q 'console-data' "$here/copyright.txt" || fail "$here/copyright.txt says nothing of the font"
    contents=$(tar -tJf "$here/molvelderskampioentje-source.tar.xz")
    for file in CMakeLists.txt src/web/page.html src/web/web_main.cpp LICENSE; do
        grep -qx "molvelderskampioentje/$file" <<< "$contents" || fail "the source in $here lacks $file"
    done
    echo "ok: $page"
done
