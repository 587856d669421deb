#!/usr/bin/env bash
# Builds the Debian package where Debian builds next: in a Debian unstable
# chroot made with debootstrap from the mirror this machine already uses,
# runs its autopkgtests there against the package just built, and
# cross-builds it for arm64 (dpkg-buildpackage --host-arch arm64).
#
#   scripts/package_sid.sh [DIRECTORY] [--no-cross]   (default: build-sid)
#
# MK_JOBS=N builds with N jobs (default: all processors).
#
# The chroot is made once in DIRECTORY/chroot and kept (a later run only
# brings it up to date); it holds only what a build machine has, the build
# tools and the build dependencies, and the autopkgtests run in a copy of
# it (DIRECTORY/testbed) that gets their packages. The source is copied
# from this checkout as scripts/package.sh copies it, and the logs end up
# in DIRECTORY. Needs root (debootstrap, chroot, mounts). Fails (1) when a
# build or a test fails; exits 75 when unstable itself cannot be had (the
# chroot cannot be made, or its build tools or build dependencies do not
# install: unstable is sometimes uninstallable for a day).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
dir=build-sid
cross=1
for arg in "$@"; do
    case $arg in
        --no-cross) cross=0 ;;
        *) dir=$arg ;;
    esac
done
[[ $(id -u) == 0 ]] || { echo "package_sid: needs root (debootstrap, chroot)" >&2; exit 1; }
scripts/install_packages.sh debootstrap
mkdir -p "$dir"
out=$(cd "$dir" && pwd)
root=$out/chroot

# The first Debian mirror this machine's apt knows.
mirror=$(sed -n 's/^URIs: *//p; s/^deb  *\(\[[^]]*\] *\)\{0,1\}\(http[^ ]*\) .*/\2/p' \
             /etc/apt/sources.list /etc/apt/sources.list.d/* 2> /dev/null |
         grep -m1 '/debian/\{0,1\}$' || true)
mirror=${mirror:-http://deb.debian.org/debian}

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2> /dev/null || true
    done
}
trap cleanup EXIT
# Mounts /proc, /dev/pts and /dev/shm in the chroot $1 (until the end).
mount_in() {
    mount -t proc proc "$1/proc"
    mounted+=("$1/proc")
    local dir
    for dir in /dev/pts /dev/shm; do
        mkdir -p "$1$dir"
        mount --bind "$dir" "$1$dir"
        mounted+=("$1$dir")
    done
}
unmount_in() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        [[ ${mounted[i]} == "$1"/* ]] || continue
        umount -l "${mounted[i]}" 2> /dev/null || true
        unset 'mounted[i]'
    done
    mounted=("${mounted[@]}")
}
# Unmounts whatever a run that was stopped left mounted under $1, so that
# removing $1 cannot reach into the machine's /dev.
unmount_stale() {
    local mount
    for mount in $(awk -v top="$1/" 'index($2, top) == 1 { print $2 }' /proc/mounts | sort -r); do
        umount -l "$mount"
    done
}
in_root() {
    in_chroot "$root" "$@"
}
in_chroot() {
    local where=$1
    shift
    chroot "$where" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive DEB_BUILD_OPTIONS="parallel=${MK_JOBS:-$(nproc)}" "$@"
}

started=$SECONDS
unmount_stale "$root"
unmount_stale "$out/testbed"
if [[ ! -f $root/.mk-made ]]; then
    echo "== debootstrap: Debian unstable from $mirror into $root"
    rm -rf "$root"
    debootstrap --variant=buildd unstable "$root" "$mirror" > "$out/debootstrap.log" 2>&1 ||
        { tail -n 30 "$out/debootstrap.log"; echo "package_sid: debootstrap failed"; exit 75; }
    touch "$root/.mk-made"
    echo "package_sid: chroot made in $((SECONDS - started)) s"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2> /dev/null || true
# The mirror may serve a fixed day's unstable, whose Release file has
# expired since.
echo 'Acquire::Check-Valid-Until "false";' > "$root/etc/apt/apt.conf.d/99molvelder"
mount_in "$root"

echo "== the chroot up to date"
in_root apt-get update -q > "$out/apt.log" 2>&1
in_root apt-get dist-upgrade -y -q >> "$out/apt.log" 2>&1
in_root apt-get install -y -q --no-install-recommends debhelper devscripts autopkgtest fakeroot >> "$out/apt.log" 2>&1 ||
    { tail -n 30 "$out/apt.log"; echo "package_sid: the build tools do not install"; exit 75; }

package=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}

copy_source() {
    rm -rf "$root/build/$1"
    mkdir -p "$root/build/$1/$package-$upstream"
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$root/build/$1/$package-$upstream"
}

echo "== the package in unstable, with its test suite"
copy_source native
started=$SECONDS
in_root apt-get build-dep -y -q "/build/native/$package-$upstream" >> "$out/apt.log" 2>&1 ||
    { tail -n 30 "$out/apt.log"; echo "package_sid: the build dependencies do not install"; exit 75; }
in_root sh -c "cd /build/native/$package-$upstream && setsid dpkg-buildpackage -us -uc -b < /dev/null" \
    > "$out/build.log" 2>&1 ||
    { tail -n 60 "$out/build.log"; echo "package_sid: the build failed (log: $out/build.log)"; exit 1; }
in_root sh -c "dpkg-query -W libsdl2-dev libsdl2-2.0-0 libsdl3-0 2> /dev/null" | sed 's/^/package_sid: /' || true
echo "package_sid: built in $((SECONDS - started)) s"

if ((cross)); then
    echo "== cross-built for arm64"
    copy_source cross
    started=$SECONDS
    in_root dpkg --add-architecture arm64
    in_root apt-get update -q >> "$out/apt.log" 2>&1
    in_root apt-get install -y -q crossbuild-essential-arm64 >> "$out/apt.log" 2>&1
    in_root apt-get build-dep -y -q --host-architecture arm64 "/build/cross/$package-$upstream" \
        >> "$out/apt.log" 2>&1 ||
        { tail -n 30 "$out/apt.log"; echo "package_sid: the arm64 build dependencies do not install"; exit 75; }
    in_root sh -c "cd /build/cross/$package-$upstream && setsid dpkg-buildpackage -us -uc -b --host-arch arm64 < /dev/null" \
        > "$out/cross.log" 2>&1 ||
        { tail -n 60 "$out/cross.log"; echo "package_sid: the arm64 build failed (log: $out/cross.log)"; exit 1; }
    deb=$(ls "$root/build/cross/${package}_${version}_arm64.deb")
    contents=$(dpkg-deb -c "$deb")
    grep -q "usr/lib/aarch64-linux-gnu/$package/$package-sdl.so" <<< "$contents" ||
        { echo "package_sid: no arm64 module in $deb"; exit 1; }
    rm -rf "$out/arm64"
    dpkg-deb -x "$deb" "$out/arm64"
    header=$(readelf -h "$out/arm64/usr/games/$package")
    grep -q 'AArch64' <<< "$header" ||
        { echo "package_sid: the program in $deb is not for arm64"; exit 1; }
    echo "package_sid: cross-built in $((SECONDS - started)) s: $deb"
fi
echo "== the autopkgtests in unstable"
started=$SECONDS
unmount_in "$root"
testbed=$out/testbed
rm -rf "$testbed"
cp -a "$root" "$testbed"
mount_in "$testbed"
status=0
in_chroot "$testbed" sh -c "cd /build/native && autopkgtest --output-dir /build/native/autopkgtest \
    $package-$upstream/ ${package}_${version}_*.deb -- null" > "$out/autopkgtest.log" 2>&1 || status=$?
grep -E '^(command-line|play|unit) ' "$out/autopkgtest.log" | tail -n 3 || true
# 2: at least one test skipped; 8: no test ran.
((status == 0 || status == 2)) ||
    { tail -n 60 "$out/autopkgtest.log"; echo "package_sid: autopkgtest failed ($status; log: $out/autopkgtest.log)"; exit 1; }
echo "package_sid: autopkgtests passed in $((SECONDS - started)) s"

echo "package_sid: ok"
