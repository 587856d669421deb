#!/usr/bin/env bash
# `cpack -G DEB` makes a package of the game whose dependencies come from its
# shared libraries, and lintian finds no errors in it. Skipped (77) without
# dpkg-shlibdeps or lintian. $1: the build directory.
set -euo pipefail
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" > /dev/null || { echo "SKIP: no $tool"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$1/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# The terminal reads its description through the terminfo library
# (libtinfo), a dependency where the program links it shared.
libraries=(libsdl2 libc6)
if readelf -d "$1/molvelderskampioentje" | grep -q 'NEEDED.*libtinfo'; then
    libraries+=(libtinfo6)
fi
for library in "${libraries[@]}"; do
    grep -q "$library" <<< "$depends" || { echo "FAIL: Depends lacks $library: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/games/molvelderskampioentje$' <<< "$contents" || { echo "FAIL: no /usr/games binary"; exit 1; }
grep -q ' ./usr/share/applications/nl.molvelder.molvelderskampioentje.desktop$' <<< "$contents" || { echo "FAIL: no desktop entry"; exit 1; }
dpkg-deb -x "$deb" "$out/root"
grep -qx 'Exec=/usr/games/molvelderskampioentje --window' "$out/root/usr/share/applications/nl.molvelder.molvelderskampioentje.desktop" ||
    { echo "FAIL: the packaged entry does not start /usr/games/molvelderskampioentje"; exit 1; }
lintian --allow-root "$deb" > "$out/lintian.log" 2>&1 || true
if grep -q '^E:' "$out/lintian.log"; then
    echo "FAIL: lintian errors:"
    grep '^E:' "$out/lintian.log"
    exit 1
fi
cat "$out/lintian.log"
# A description line that starts with two spaces shows as verbatim text.
! dpkg-deb -f "$deb" Description | grep -q '^  ' || { echo "FAIL: a verbatim line in the description"; exit 1; }
# The description and the copyright notes are the upstream tree's own
# (share/), so that the tarball builds without debian/; where debian/ is
# there, its copies say the same.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")
if [[ -f $src/debian/control ]]; then
    control=$(awk '/^Description: /{sub(/^Description: /,""); print; on=1; next} on && /^ /{print; next} {on=0}' \
              "$src/debian/control")
    packaged=$(dpkg-deb -f "$deb" Description)
    [[ $control == "$packaged" ]] ||
        { echo "FAIL: share/description and debian/control's Description differ:"; diff <(echo "$control") <(echo "$packaged"); exit 1; }
    cmp "$src/share/copyright" "$src/debian/copyright" ||
        { echo "FAIL: share/copyright and debian/copyright differ"; exit 1; }
fi
[[ $(dpkg-deb -f "$deb" Suggests) == ncurses-term ]] || { echo "FAIL: Suggests is not ncurses-term"; exit 1; }

# Without dpkg-shlibdeps, or without file, cpack stops instead of making a
# package with no Depends: the same tools on PATH, less that one.
for tool in dpkg-shlibdeps file; do
    rm -rf "$out/bin" "$out/without"
    mkdir "$out/bin" "$out/without"
    for dir in ${PATH//:/ }; do
        for program in "$dir"/*; do
            name=${program##*/}
            [[ $name != "$tool" && -x $program && ! -e $out/bin/$name ]] && ln -s "$program" "$out/bin/$name"
        done
    done
    if PATH=$out/bin cpack -G DEB --config "$1/CPackConfig.cmake" -B "$out/without" > "$out/without.log" 2>&1; then
        echo "FAIL: cpack made a package without $tool"
        exit 1
    fi
    grep -q "needs $tool" "$out/without.log" || { echo "FAIL: cpack did not say it needs $tool:"; cat "$out/without.log"; exit 1; }
    ! ls "$out/without"/*.deb > /dev/null 2>&1 || { echo "FAIL: a package was left without $tool"; exit 1; }
done
echo ok
