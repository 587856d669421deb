#!/usr/bin/env bash
# Measures the game on a real terminal (a pane of a private tmux server, 80 x
# 25, xterm-256color) and runs the benchmarks:
#   - what the first full screen (the main menu on the title screen) sends to the terminal, and how much of it is
#     needed (characters, cursor movements, colour changes that change how
#     the next character looks: scripts/lib/terminal_traffic.pl);
#   - processor time, wake-ups (every thread) and bytes sent to the terminal
#     over 10 s idle at the main menu and in the name field;
#   - the same over 10 s while a person is to move and the frame blinks on
#     the 40-column colour screen, with the bytes of one blink cycle against
#     the bytes needed;
#   - how many writes carry those bytes (when strace is there);
#   - the Google Benchmarks: the exhaustive proof of "Experts" and a headless
#     100-round match of two computer players;
#   - the window under Xvfb (scripts/measure_window.sh);
#   - last, the times, processor times and memory as ratios to the floor
#     programs (scripts/ratios.sh).
# Usage: scripts/measure.sh [build directory]   (default: build; built when
# the programs are missing). MEASURE_SECONDS changes the 10 s periods.
# The game's sound goes to SDL's null device (SDL_AUDIODRIVER=dummy), which
# stands in for a sound card; MEASURE_AUDIO names another driver.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -x $build/molvelderskampioentje || ! -x $build/bench/molvelder_bench ]]; then
    cmake -S . -B "$build" > /dev/null
    cmake --build "$build" -j"$(nproc)" --target molvelderskampioentje molvelder_bench > /dev/null
fi
build=$(cd "$build" && pwd)
binary=$build/molvelderskampioentje
seconds=${MEASURE_SECONDS:-10}
audio=${MEASURE_AUDIO:-dummy}
traffic() { perl "$PWD/scripts/lib/terminal_traffic.pl"; }

socket="mk-measure-$$-$RANDOM"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# Ends the tmux server and waits until it is gone (or a zombie): a client
# started meanwhile would find the old server's socket.
stop_tmux() {
    local server
    server=$(tm display -p '#{pid}' 2> /dev/null) || server=
    tm kill-server 2> /dev/null || true
    [[ -n $server ]] || return 0
    while [[ $(ps -o stat= -p "$server" 2> /dev/null) == [^Z]* ]]; do sleep 0.01; done
}
now_ns() { date +%s%N; }
capture() { tm capture-pane -p -t m; }
# The 40-column screen of a match, one character per cell.
board() { capture | sed 's/\(.\)./\1/g'; }
wait_for() { # what, seconds, test command...
    local what=$1 deadline=$((SECONDS + $2))
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || { echo "measure: $what did not appear" >&2; exit 1; }
        sleep 0.01
    done
}
shows() { capture | grep -qF -- "$1"; }
board_shows() { board | grep -qF -- "$1"; }

# Starts the game in a new window and waits for its first full screen. The
# pane's shell waits for a line and then becomes the game, so that the
# copy of its output holds all of it.
start_game() {
    stop_tmux
    tm start-server \; set -g status off \; set -g escape-time 10 \; \
        new-session -d -s m -x 80 -y 25 \
        "exec env TERM=xterm-256color SDL_AUDIODRIVER='$audio' sh -c 'read -r line; exec \"\$0\"' '$binary'"
    pid=$(tm display -p -t m '#{pane_pid}')
    sleep 0.2 # the shell reaches its read
    local start
    : > "$work/first.out"
    tm pipe-pane -t m "cat >> '$work/first.out'"
    start=$(now_ns)
    tm send-keys -t m Enter
    # The screen is full once the menu and the maker's notice on row 24 show.
    until screen=$(capture) && grep -qF "Kies een mogelijkheid" <<< "$screen" &&
        grep -qF "Molvelder Software" <<< "$screen"; do
        (($(now_ns) - start < 20000000000)) || { echo "measure: no main menu" >&2; exit 1; }
        sleep 0.001
    done
    sleep 0.3
    tm pipe-pane -t m
}
start_game

# Processor time of every thread of the game, in nanoseconds (schedstat),
# and in clock ticks where the kernel keeps no schedstat.
run_ns() {
    local total=0 task
    for task in /proc/"$pid"/task/*; do
        [[ -r $task/schedstat ]] && total=$((total + $(awk '{print $1}' "$task/schedstat")))
    done
    echo "$total"
}
cpu_ticks() {
    local stat fields
    stat=$(< "/proc/$pid/stat")
    stat=${stat##*) }
    read -r -a fields <<< "$stat"
    echo $((fields[11] + fields[12]))
}
# Context switches of every thread: `voluntary` (the game went to sleep:
# one wake-up each) or `nonvoluntary` (it was preempted).
switches() {
    local kind=$1 total=0 task
    for task in /proc/"$pid"/task/*; do
        total=$((total + $(awk -v k="${kind}_ctxt_switches:" '$1 == k {print $2}' "$task/status")))
    done
    echo "$total"
}

# Measures one period: processor time, wake-ups and what the terminal
# receives (the pane's output copied to a file by tmux).
measure_period() {
    local what=$1 out=$work/$2.out
    : > "$out"
    tm pipe-pane -t m "cat >> '$out'"
    sleep 0.5 # the copy is under way
    local bytes0 ns0 ticks0 wakes0 pre0 t0
    bytes0=$(stat -c %s "$out") ns0=$(run_ns) ticks0=$(cpu_ticks) t0=$(now_ns)
    wakes0=$(switches voluntary) pre0=$(switches nonvoluntary)
    sleep "$seconds"
    local bytes1 ns1 ticks1 wakes1 pre1 t1
    bytes1=$(stat -c %s "$out") ns1=$(run_ns) ticks1=$(cpu_ticks) t1=$(now_ns)
    wakes1=$(switches voluntary) pre1=$(switches nonvoluntary)
    tm pipe-pane -t m
    period_bytes=$((bytes1 - bytes0)) period_ns=$((t1 - t0))
    awk -v what="$what" -v dt=$((t1 - t0)) -v ns=$((ns1 - ns0)) -v ticks=$((ticks1 - ticks0)) \
        -v hz="$(getconf CLK_TCK)" -v w=$((wakes1 - wakes0)) -v p=$((pre1 - pre0)) -v b=$((bytes1 - bytes0)) 'BEGIN {
        s = dt / 1e9
        printf "%s, over %.1f s:\n", what, s
        if (ns > 0)
            printf "  processor time   %.1f ms (%.3f %% of one core)\n", ns / 1e6, 100 * ns / 1e9 / s
        else
            printf "  processor time   %.2f s (%.2f %% of one core)\n", ticks / hz, 100 * ticks / hz / s
        printf "  wake-ups         %.1f per second (and %.1f preemptions)\n", w / s, p / s
        printf "  to the terminal  %d bytes, %.0f bytes per second\n", b, b / s
    }'
}

read -r total needed chars moves colours overhead < <(traffic < "$work/first.out")
echo "the first full screen sends $total bytes; needed $needed" \
    "($chars characters, $moves cursor movements, $colours colour changes; $overhead more)"
# The sound device closes a second after the last tone.
sleep 2
measure_period "idle at the main menu" menu

# Into a match of two persons; Anna is to move and the frame blinks.
tm send-keys -t m 1
wait_for "the player set-up" 10 shows "Speler 1: ............... COMPUTER? (J/N)"
tm send-keys -t m n
wait_for "the name field" 10 shows "Speler 1: Wat is Uw naam?"
sleep 2
measure_period "idle in the name field" name
tm send-keys -t m -l Anna
tm send-keys -t m Enter
wait_for "player 2's question" 10 shows "Speler 2: ............... COMPUTER? (J/N)"
tm send-keys -t m n
wait_for "player 2's name field" 10 shows "Speler 2: Wat is Uw naam?"
tm send-keys -t m -l Bob
tm send-keys -t m Enter
wait_for "the round-count menu" 10 shows "Kies het aantal spelronden"
tm send-keys -t m 1
wait_for "the prompt for a move" 15 board_shows "Geef Uw zet"
measure_period "a person to move, the frame blinking (40 columns, colour)" blink
# One blink cycle is three clock ticks (18.2 per second): the frame (12
# cells) drawn and the player's symbol blanked, the symbol back, the frame
# erased.
read -r total needed chars moves colours overhead < <(traffic < "$work/blink.out")
awk -v b="$period_bytes" -v ns="$period_ns" -v total="$total" -v needed="$needed" 'BEGIN {
    cycles = 18.20648 / 3
    printf "  per blink cycle  %.0f bytes (%.2f cycles per second; 26 cells change in each)\n",
        b / (ns / 1e9) / cycles, cycles
    if (needed > 0)
        printf "  needed           %.0f bytes per cycle; sent %.2f times that\n",
            needed / (ns / 1e9) / cycles, total / needed }'
# How many writes those bytes take, where strace may watch the game.
if command -v strace > /dev/null; then
    timeout 3 strace -qq -e trace=write -o "$work/writes" -p "$pid" 2> /dev/null || true
fi
if [[ -s $work/writes ]]; then
    # The game writes to a descriptor of its own on the terminal: the one
    # written to most.
    n=$(awk -F'[(,]' '/^write\(/ { c[$2]++ } END { m = 0; for (f in c) if (c[f] > m) m = c[f]; print m }' "$work/writes")
    awk -v n="$n" 'BEGIN {
        printf "  writes           %.1f per second (strace, over 3 s; 18.2 clock ticks a second)\n", n / 3 }'
fi
stop_tmux

echo
echo "benchmarks (Google Benchmark, $build/bench/molvelder_bench; median and spread of 5 runs):"
"$build/bench/molvelder_bench" --benchmark_filter='BM_ExpertProof|BM_HeadlessMatch' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2> /dev/null |
    grep -vE '_(mean|cv) '

echo
echo "the window under Xvfb (scripts/measure_window.sh):"
"$(dirname "$0")/measure_window.sh" "$build"

echo
echo "ratios to the floor programs (scripts/ratios.sh):"
"$(dirname "$0")/ratios.sh" "$build"
