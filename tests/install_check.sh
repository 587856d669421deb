#!/usr/bin/env bash
# `cmake --install` puts the game under games/, its SDL module (and the
# SDL program of a game linked statically) in the
# private folder molvelderskampioentje/ of the library folder, and its
# manual pages in section 6: the English one, and the Dutch one among the
# Dutch pages. The installed game finds its module from where it is, also
# when the tree has been moved. $1: the build directory.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
[[ -x $prefix/games/molvelderskampioentje ]] || { echo "no games/molvelderskampioentje"; exit 1; }
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$1/CMakeCache.txt")
[[ -f $prefix/$libdir/molvelderskampioentje/molvelderskampioentje-sdl.so ]] ||
    { echo "no $libdir/molvelderskampioentje/molvelderskampioentje-sdl.so"; exit 1; }
# A static game's SDL program, which opens its window, beside the module.
if [[ -e $1/molvelderskampioentje-sdl ]]; then
    [[ -x $prefix/$libdir/molvelderskampioentje/molvelderskampioentje-sdl ]] ||
        { echo "no $libdir/molvelderskampioentje/molvelderskampioentje-sdl"; exit 1; }
fi
# The window is asked for on a video driver that shows nothing: with the
# module found, SDL itself refuses it (no display needed for that).
window_start() {
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$1/games/molvelderskampioentje" --window < /dev/null > /dev/null 2> "$prefix/window.err" || status=$?
    [[ $status == 1 ]] || { echo "window start from $1: status $status"; exit 1; }
    grep -q 'toont niets' "$prefix/window.err" || { echo "window start from $1: $(cat "$prefix/window.err")"; exit 1; }
}
# The installed tree, and a copy of it elsewhere.
moved=$prefix/moved
mkdir "$moved"
cp -a "$prefix/games" "$prefix/${libdir%%/*}" "$moved/"
for tree in "$prefix" "$moved"; do
    [[ $("$tree/games/molvelderskampioentje" --version) == "molvelderskampioentje "* ]] ||
        { echo "--version from $tree failed"; exit 1; }
    window_start "$tree"
done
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
# Shown by man as the README and the pages themselves say: the Dutch page
# with -L nl (LANGUAGE alone does not choose it), the English one without.
if command -v man > /dev/null; then
    for way in "-L nl:BESCHRIJVING" ":DESCRIPTION" "-L en:DESCRIPTION"; do
        # shellcheck disable=SC2086
        shown=$(MANPATH=$prefix/share/man MANWIDTH=80 man ${way%%:*} 6 molvelderskampioentje 2> /dev/null | col -b) || true
        grep -q "^${way#*:}" <<< "$shown" || { echo "man ${way%%:*} 6 molvelderskampioentje: no ${way#*:}"; exit 1; }
    done
fi
echo ok
