#!/usr/bin/env bash
# How much later the first beep sounds because the terminal loads the SDL
# module at its first tone: the time from queueing the first tone to SDL's
# first audio callback for it (tools/first_beep.cpp), with the module loaded
# at that tone ("lazy") and with it loaded beforehand and idle ("loaded",
# as when SDL was linked into the program), on SDL's null driver and on
# ALSA's null device. Medians of RUNS runs (default 15), in milliseconds;
# a run whose tone never reached a callback within 5 s is left out and
# counted.
# Usage: scripts/measure_first_beep.sh [build directory]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ -x $build/mk_first_beep ]] || cmake --build "$build" --target mk_first_beep > /dev/null
runs=${RUNS:-15}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for device in "SDL_AUDIODRIVER=dummy" "SDL_AUDIODRIVER=alsa AUDIODEV=null"; do
    declare -A at=() lost=()
    for mode in lazy loaded; do
        # shellcheck disable=SC2086
        times=$(for _ in $(seq "$runs"); do env $device "$build/mk_first_beep" "$mode" 2> /dev/null || true; done)
        at[$mode]=$(median <<< "$times")
        lost[$mode]=$((runs - $(grep -c . <<< "$times")))
    done
    printf '%-36s lazy %6.2f ms, loaded beforehand %6.2f ms, later by %6.2f ms (no callback: %d, %d of %d)\n' \
        "$device:" "${at[lazy]}" "${at[loaded]}" "$(awk -v a="${at[lazy]}" -v b="${at[loaded]}" 'BEGIN { print a - b }')" \
        "${lost[lazy]}" "${lost[loaded]}" "$runs"
done
