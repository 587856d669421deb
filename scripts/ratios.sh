#!/usr/bin/env bash
# The game's costs as ratios to floor programs that do the same work in the
# least way (bench/floors/): --version, the start to the first full screen
# on a terminal, processor time while the frame blinks on a terminal and in
# a window under Xvfb, the bytes of one blink cycle against those needed,
# and memory at the main menu. Game and floor run in turns, pair by pair,
# or side by side where they must run at once; scripts/lib/ratios.py says
# how each floor does the game's work.
# Usage: scripts/ratios.sh [--quick] [build directory]   (default: build;
# the programs are built when missing). --quick: few pairs and 1 s windows,
# failing unless every ratio came out as a number (exit 77 without python3,
# perl, Xvfb or xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=
if [[ ${1:-} == --quick ]]; then
    quick=--quick
    shift
fi
build=${1:-build}
for tool in python3 perl; do
    command -v "$tool" > /dev/null || { echo "ratios: no $tool; skipped"; exit 77; }
done
targets=(molvelderskampioentje mk_floor_version mk_floor_terminal mk_floor_window mk_rect_log)
files=(molvelderskampioentje bench/floors/mk_floor_version bench/floors/mk_floor_terminal
       bench/floors/mk_floor_window bench/floors/mk_rect_log.so)
for file in "${files[@]}"; do
    if [[ ! -e $build/$file ]]; then
        cmake -S . -B "$build" > /dev/null
        cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" > /dev/null
        break
    fi
done
exec python3 scripts/lib/ratios.py "$build" $quick
