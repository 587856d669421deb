#!/usr/bin/env bash
# The upstream tarball (the source without debian/, as scripts/package.sh
# makes it for the Debian source package) configures, builds and passes
# its tests on its own: unpacked into a directory of its own, with no
# debian/ and no git, built there and tested (all but the web page's tests,
# which build another program with emscripten, and the timing benchmark).
#
#   scripts/tarball_check.sh [DIRECTORY]     (default: build-tarball; MK_JOBS=N: N jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=$(mkdir -p "${1:-build-tarball}" && cd "${1:-build-tarball}" && pwd)
name=molvelderskampioentje-$(sed -n 's/^project(molvelderskampioentje VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
started=$SECONDS
jobs=${MK_JOBS:-$(nproc)}

rm -rf "${out:?}/$name" "$out/build"
mkdir -p "$out/$name"
git -C "$top" ls-files -z --cached --others --exclude-standard | grep -zv '^debian/' |
    (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$out/$name"
tar -C "$out" -cJf "$out/$name.tar.xz" "$name"
[[ ! -e $out/$name/debian ]] || { echo "tarball_check: debian/ is in the tarball"; exit 1; }
rm -rf "${out:?}/$name"
tar -C "$out" -xJf "$out/$name.tar.xz"
echo "tarball_check: $out/$name.tar.xz ($(du -k "$out/$name.tar.xz" | cut -f1) KB)"

cmake -S "$out/$name" -B "$out/build" > "$out/configure.log" 2>&1 ||
    { tail -n 30 "$out/configure.log"; echo "tarball_check: configure failed"; exit 1; }
cmake --build "$out/build" -j"$jobs" > "$out/build.log" 2>&1 ||
    { tail -n 30 "$out/build.log"; echo "tarball_check: build failed"; exit 1; }
(cd "$out/build" && ctest --output-on-failure -j"$jobs" -LE 'web|bench') > "$out/test.log" 2>&1 ||
    { tail -n 60 "$out/test.log"; echo "tarball_check: tests failed (log: $out/test.log)"; exit 1; }
grep -E 'tests passed|tests failed' "$out/test.log"
echo "tarball_check: ok in $((SECONDS - started)) s"
