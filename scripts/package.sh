#!/usr/bin/env bash
# Builds the Debian package as Debian does (dpkg-buildpackage with the
# debhelper rules in debian/) and checks it: lintian --pedantic on the
# result, hardening-check on the program and its SDL module, appstreamcli and
# desktop-file-validate on the installed desktop files, mandoc -Tlint on
# both manual pages, and reproducibility: a second build from another path,
# at another time, in another time zone and locale, under the nocheck build
# profile, must give bit-identical packages (diffoscope shows the
# difference when it does not, if installed).
#
#   scripts/package.sh [OUTPUT-DIRECTORY]     (default: build-package)
#
# The source is copied from this checkout (committed and uncommitted files
# alike, not build output) into two directories under the output
# directory; the packages end up in OUTPUT-DIRECTORY/debs. Fails when any
# check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=$(mkdir -p "${1:-build-package}" && cd "${1:-build-package}" && pwd)

# The tools, and what debian/control asks to build.
scripts/install_packages.sh build-essential debhelper devscripts lintian appstream desktop-file-utils \
    mandoc diffoscope-minimal
missing=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' | sed 's/([^)]*)//g') || true
# shellcheck disable=SC2086
[[ -z $missing ]] || scripts/install_packages.sh $missing

package=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)

copy_source() {
    rm -rf "$1"
    mkdir -p "$1"
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$1"
}

# Build $1 (a directory) with extra environment $2...; the packages are
# moved to $1.debs.
build() {
    local dir=$1
    shift
    local started=$SECONDS
    # As on a build server: no display, no terminal.
    (cd "$dir" && setsid env -u DISPLAY -u WAYLAND_DISPLAY "$@" dpkg-buildpackage -us -uc -b \
        < /dev/null > ../build.log 2>&1) ||
        { tail -n 60 "$dir/../build.log"; echo "package: dpkg-buildpackage failed in $dir (log: $dir/../build.log)"; exit 1; }
    mkdir -p "$dir.debs"
    mv "$dir"/../*.deb "$dir"/../*.changes "$dir"/../*.buildinfo "$dir.debs/"
    echo "package: built in $dir in $((SECONDS - started)) s"
}

first=$out/one/$package-$upstream
second=$out/second-place/deeper/$package-$upstream
copy_source "$first"
copy_source "$second"
rm -rf "$first.debs" "$second.debs"

echo "== the source package (3.0 (quilt): the upstream tarball is the source without debian/)"
src=$out/source
copy_source "$src/$package-$upstream"
tar --exclude="$package-$upstream/debian" -C "$src" -cJf "$src/${package}_$upstream.orig.tar.xz" "$package-$upstream"
(cd "$src" && dpkg-source -b "$package-$upstream" > source.log 2>&1) || { cat "$src/source.log"; exit 1; }

echo "== the package, with the test suite"
build "$first" TZ=UTC LC_ALL=C.UTF-8
echo "== the package again, elsewhere, later, without the tests"
sleep 2
build "$second" TZ=Pacific/Auckland LC_ALL=C DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS=nocheck

debs=$out/debs
rm -rf "$debs"
cp -r "$first.debs" "$debs"
main=$debs/${package}_${version}_${arch}.deb
dbgsym=$debs/${package}-dbgsym_${version}_${arch}.deb
[[ -f $main ]] || { echo "package: no $main"; exit 1; }
[[ -f $dbgsym ]] || { echo "package: no debug symbols package"; exit 1; }

echo "== reproducible"
same=1
for deb in "$first.debs"/*.deb; do
    name=$(basename "$deb")
    if cmp -s "$deb" "$second.debs/$name"; then
        echo "same: $name ($(sha256sum < "$deb" | cut -c1-16))"
    else
        same=0
        echo "DIFFERENT: $name"
        command -v diffoscope > /dev/null && diffoscope "$deb" "$second.debs/$name" | head -n 80 || true
    fi
done
((same)) || { echo "package: the two builds differ"; exit 1; }

echo "== lintian --pedantic"
as_root=()
[[ $(id -u) == 0 ]] && as_root=(--allow-root)
lintian "${as_root[@]}" --pedantic --display-info --fail-on error,warning,info,pedantic \
    "$src/${package}_${version}.dsc" "$debs/${package}_${version}_${arch}.changes"
echo "lintian: clean"

root=$out/root
rm -rf "$root"
dpkg-deb -x "$main" "$root"

echo "== hardening-check"
# Everything dpkg-buildflags hardens on Debian 12: PIE, stack protector,
# fortify, relro, bindnow. Its control-flow protection ("branch") came
# after Debian 12, and -fcf-protection by hand does not mark the program
# (the linked system objects carry no IBT/SHSTK property), so that one
# line of the report is not required.
hardening-check --nocfprotection "$root/usr/games/$package"
# The SDL module, in the package's private library folder.
module=$(find "$root/usr/lib" -path "*/$package/$package-sdl.so")
[[ -n $module ]] || { echo "package: no $package-sdl.so in /usr/lib/*/$package/"; exit 1; }
hardening-check --nocfprotection "$module"

echo "== desktop files"
desktop-file-validate "$root/usr/share/applications/nl.molvelder.$package.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/nl.molvelder.$package.metainfo.xml"

echo "== manual pages"
for page in "$root/usr/share/man/man6/$package.6.gz" "$root/usr/share/man/nl/man6/$package.6.gz"; do
    [[ -f $page ]] || { echo "package: no $page"; exit 1; }
    mandoc -Tlint -W warning "$page"
    echo "mandoc: $page clean"
done

echo "== the package's fields"
dpkg-deb -f "$main" Package Version Depends Suggests Built-Using
# The window and the sound need SDL (the module's libraries), the terminal
# the terminfo library (the program's).
depends=$(dpkg-deb -f "$main" Depends)
for library in libsdl2 libx11 libxi libtinfo6 libc6; do
    grep -q "$library" <<< "$depends" || { echo "package: Depends lacks $library: $depends"; exit 1; }
done
# A description line starting with two spaces would show verbatim.
! dpkg-deb -f "$main" Description | grep -q '^  ' || { echo "package: a verbatim line in the description"; exit 1; }
echo "package: ok ($main)"
