#!/usr/bin/env bash
# Redraws the README's pictures (docs/title.png, docs/match.png,
# docs/results.png) with the window's renderer from the headless game; no
# display needed. Run it when the screens change, and commit the PNGs.
# $1: the build directory (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/install_packages.sh"
[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target mk_screenshots > /dev/null
"$build/tests/mk_screenshots" "$root/docs"
echo "written: docs/title.png docs/match.png docs/results.png"
