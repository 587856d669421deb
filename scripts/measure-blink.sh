#!/usr/bin/env bash
# The processor time of the game while a person is to move and the frame
# blinks (40 columns, colour, a tmux pane of 80 x 25 with TERM=xterm-256color),
# against a floor program that writes the same bytes at the same moments
# (tools/blink_floor.cpp, the cycle of
# tests/fixtures/terminal_bytes/xterm-256color.blink.txt, one update a clock
# tick). Both are measured alike: every thread's run time (schedstat) and
# voluntary context switches (wake-ups) over MEASURE_SECONDS (default 10),
# MEASURE_ROUNDS times (default 3) each, alternating.
# With --callgrind the game runs under callgrind instead and the
# instructions of the blinking period are given per blink cycle.
# Usage: scripts/measure-blink.sh [--callgrind] [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
callgrind=0
if [[ ${1:-} == --callgrind ]]; then callgrind=1; shift; fi
build=${1:-build}
cmake --build "$build" -j"$(nproc)" --target molvelderskampioentje mk_blink_floor > /dev/null
build=$(cd "$build" && pwd)
binary=$build/molvelderskampioentje
floor=$build/tests/mk_blink_floor
fixture=$PWD/tests/fixtures/terminal_bytes/xterm-256color.blink.txt
seconds=${MEASURE_SECONDS:-10}
rounds=${MEASURE_ROUNDS:-3}
command -v tmux > /dev/null || { echo "measure-blink: tmux is missing" >&2; exit 77; }

socket="mk-blink-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

capture() { tm capture-pane -p -t m; }
board() { capture | sed 's/\(.\)./\1/g'; }
wait_for() { # what, seconds, test command...
    local what=$1 deadline=$((SECONDS + $2))
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || { echo "measure-blink: $what did not appear" >&2; exit 1; }
        sleep 0.05
    done
}
shows() { capture | grep -qF -- "$1"; }
board_shows() { board | grep -qF -- "$1"; }

# Run time (ns) and voluntary switches of every thread of $pid.
run_ns() {
    local total=0 task
    for task in /proc/"$pid"/task/*; do total=$((total + $(awk '{print $1}' "$task/schedstat"))); done
    echo "$total"
}
wakes() {
    local total=0 task
    for task in /proc/"$pid"/task/*; do
        total=$((total + $(awk '$1 == "voluntary_ctxt_switches:" {print $2}' "$task/status")))
    done
    echo "$total"
}
# Prints "<ns of processor time per second> <wake-ups per second>".
measure() {
    local ns0 w0 t0 ns1 w1 t1
    ns0=$(run_ns) w0=$(wakes) t0=$(date +%s%N)
    sleep "$seconds"
    ns1=$(run_ns) w1=$(wakes) t1=$(date +%s%N)
    awk -v ns=$((ns1 - ns0)) -v w=$((w1 - w0)) -v dt=$((t1 - t0)) \
        'BEGIN { printf "%.0f %.2f\n", ns / (dt / 1e9), w / (dt / 1e9) }'
}

start_pane() { # command...
    tm kill-server 2> /dev/null || true
    sleep 0.1
    tm start-server \; set -g status off \; set -g escape-time 10 \; \
        new-session -d -s m -x 80 -y 25 "exec env TERM=xterm-256color SDL_AUDIODRIVER=dummy $*"
    pid=$(tm display -p -t m '#{pane_pid}')
}

# The game, through the menus to a person's move.
start_game() { # prefix (valgrind) ...
    start_pane "$@" "$binary"
    wait_for "the main menu" 60 shows "Kies een mogelijkheid"
    tm send-keys -t m 1
    wait_for "the player set-up" 20 shows "Speler 1: ............... COMPUTER? (J/N)"
    tm send-keys -t m n
    wait_for "the name field" 20 shows "Speler 1: Wat is Uw naam?"
    tm send-keys -t m -l Anna
    tm send-keys -t m Enter
    wait_for "player 2's question" 20 shows "Speler 2: ............... COMPUTER? (J/N)"
    tm send-keys -t m n
    wait_for "player 2's name field" 20 shows "Speler 2: Wat is Uw naam?"
    tm send-keys -t m -l Bob
    tm send-keys -t m Enter
    wait_for "the round-count menu" 20 shows "Kies het aantal spelronden"
    tm send-keys -t m 1
    wait_for "the prompt for a move" 30 board_shows "Geef Uw zet"
    sleep 2 # the click's sound device closes a second after it
}

if ((callgrind)); then
    command -v valgrind > /dev/null || { echo "measure-blink: valgrind is missing" >&2; exit 77; }
    out=$work/callgrind.out
    start_game valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out"
    callgrind_control -i on "$pid" > /dev/null 2>&1
    sleep "$seconds"
    callgrind_control -i off "$pid" > /dev/null 2>&1
    callgrind_control -d "$pid" > /dev/null 2>&1
    sleep 1
    tm kill-server 2> /dev/null || true
    sleep 1
    dump=$(ls -S "$out".* | head -1)
    instructions=$(callgrind_annotate "$dump" 2> /dev/null |
        awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    awk -v i="$instructions" -v s="$seconds" 'BEGIN {
        printf "callgrind: %d instructions over %d s, %.0f per blink cycle (%.2f cycles a second)\n",
            i, s, i / (s * 18.20648 / 3), 18.20648 / 3 }'
    if [[ -n ${MEASURE_KEEP:-} ]]; then cp "$dump" "$MEASURE_KEEP"; fi
    callgrind_annotate "$dump" 2> /dev/null | sed -n '/file:function/,$p' | grep -v '^--' | head -30 || true
    exit 0
fi

game=() floor_=()
for ((r = 0; r < rounds; r++)); do
    start_game
    game+=("$(measure)")
    start_pane "$floor" "$fixture"
    sleep 1
    floor_+=("$(measure)")
done
tm kill-server 2> /dev/null || true
printf '%s\n' "${game[@]}" > "$work/game"
printf '%s\n' "${floor_[@]}" > "$work/floor"
paste "$work/game" "$work/floor" | awk '{
    printf "round %d: game %.3f ms/s, %.1f wake-ups/s; floor %.3f ms/s, %.1f wake-ups/s; ratio %.2f\n",
        NR, $1 / 1e6, $2, $3 / 1e6, $4, $1 / $3
    g += $1; f += $3 }
    END { printf "mean: game %.3f ms/s, floor %.3f ms/s, ratio %.2f\n", g / NR / 1e6, f / NR / 1e6, g / f }'
