#!/usr/bin/env bash
# Starts the game in a private tmux server (80 x 25, xterm-256color) and
# prints the time from start to the first full screen (the main menu on the
# title screen) and the processor time it uses while idle at the main menu
# over 10 seconds. Usage: scripts/measure_idle.sh [binary]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/molvelderskampioentje}
if [[ ! -x $binary ]]; then
    cmake -S . -B build > /dev/null
    cmake --build build -j"$(nproc)" --target molvelderskampioentje > /dev/null
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
seconds=${IDLE_SECONDS:-10}

socket="mk-measure-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null || true' EXIT
export LC_ALL=C.UTF-8

now_ns() { date +%s%N; }
start=$(now_ns)
tm start-server \; set -g status off \; \
    new-session -d -s m -x 80 -y 25 "exec env TERM=xterm-256color '$binary'"
deadline=$((SECONDS + 20))
# The screen is full once the menu and the maker's notice on row 24 show.
until screen=$(tm capture-pane -p -t m 2> /dev/null) &&
    grep -qF "Kies een mogelijkheid" <<< "$screen" &&
    grep -qF "Molvelder Software" <<< "$screen"; do
    ((SECONDS < deadline)) || { echo "the main menu did not appear" >&2; exit 1; }
    sleep 0.002
done
first_screen_ms=$((($(now_ns) - start) / 1000000))
pid=$(tm display -p -t m '#{pane_pid}')

cpu_ticks() { # utime + stime of the process, in clock ticks
    local stat
    stat=$(< "/proc/$pid/stat")
    stat=${stat##*) }
    read -r -a fields <<< "$stat"
    echo $((fields[11] + fields[12]))
}
# Exact time on the processor in nanoseconds, where the kernel keeps it.
run_ns() { [[ -r /proc/$pid/schedstat ]] && awk '{print $1}' "/proc/$pid/schedstat" || echo 0; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }

hz=$(getconf CLK_TCK)
cpu_before=$(cpu_ticks)
run_before=$(run_ns)
wakes_before=$(switches)
sleep "$seconds"
cpu_after=$(cpu_ticks)
run_after=$(run_ns)
wakes_after=$(switches)

used=$((cpu_after - cpu_before))
echo "time from start to the first full screen: ${first_screen_ms} ms"
awk -v t="$used" -v hz="$hz" -v s="$seconds" 'BEGIN {
    printf "processor time at the main menu over %d s: %.2f s (%.2f %% of one core)\n", s, t / hz, 100 * t / hz / s }'
if ((run_after > 0)); then
    awk -v ns=$((run_after - run_before)) -v s="$seconds" -v w=$((wakes_after - wakes_before)) 'BEGIN {
        printf "exact processor time over %d s (schedstat): %.1f ms (%.3f %% of one core, %.0f us per wake-up)\n",
            s, ns / 1e6, 100 * ns / 1e9 / s, (w > 0 ? ns / 1e3 / w : 0) }'
fi
awk -v w=$((wakes_after - wakes_before)) -v s="$seconds" 'BEGIN {
    printf "wake-ups at the main menu: %.1f per second\n", w / s }'
