#!/usr/bin/env bash
# The window front end's costs under Xvfb (which blocks on events as a real
# X server does): processor time and wake-ups idle at the main menu and
# while the frame blinks during a match, memory (RSS) and threads, and the
# drawing benchmark (a full redraw and a one-cell update at scale 2); and
# the wake-ups of 200 pointer moves over the window at the main menu.
# Wake-ups are the voluntary and involuntary context switches of every
# thread of the game; processor time is the kernel's count from
# /proc/PID/task/*/schedstat. $1: the build directory (default build/);
# MEASURE_SECONDS changes the 10 s periods.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${MEASURE_SECONDS:-10}
game=$build/molvelderskampioentje
bench=$build/tests/window/mk_window_bench
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "measure_window: no $tool; skipped"; exit 0; }
done

display=
for n in $(seq 150 199); do
    [[ -e /tmp/.X$n-lock ]] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
pid=
trap '[[ -n $pid ]] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; true' EXIT
for _ in $(seq 100); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.05; done

"$game" --window > /dev/null 2>&1 &
pid=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --pid "$pid" --name '^MOLVELDERSKAMPIOENTJE$' 2>/dev/null | head -1) || true
    [[ -n $window ]] && break
    sleep 0.05
done
[[ -n $window ]] || { echo "measure_window: no window"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2

cpu_ns() { local t=0 n; for f in /proc/"$pid"/task/*/schedstat; do read -r n _ < "$f"; t=$((t + n)); done; echo "$t"; }
switches() {
    local t=0 f
    for f in /proc/"$pid"/task/*/status; do
        t=$((t + $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' "$f")))
    done
    echo "$t"
}
period() {
    local what=$1 c0 s0 c1 s1
    c0=$(cpu_ns) s0=$(switches)
    sleep "$seconds"
    c1=$(cpu_ns) s1=$(switches)
    awk -v what="$what" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t="$seconds" 'BEGIN {
        printf "%-40s %6.1f ms (%.3f %% of one core), %d wake-ups (%.1f per second)\n",
               what ":", c / 1e6, c / 1e7 / t, s, s / t }'
}
memory() {
    awk '/^VmRSS/ {rss = $2} /^Threads/ {threads = $2} END {
        printf "%-40s RSS %.1f MB, %d threads\n", "'"$1"':", rss / 1024, threads }' /proc/"$pid"/status
}

period "idle at the main menu, over ${seconds} s"
memory "at the main menu"
s0=$(switches)
for i in $(seq 200); do xdotool mousemove --window "$window" $((20 + i * 7)) $((20 + i * 3)); done
s1=$(switches)
printf "%-40s %d wake-ups\n" "200 pointer moves over the main menu:" $((s1 - s0))
xdotool key --delay 40 1 n && xdotool type --delay 40 Anna && xdotool key --delay 40 Return n
xdotool type --delay 40 Bob && xdotool key --delay 40 Return 1
sleep 2
period "the frame blinking, over ${seconds} s"
memory "during the match"
kill "$pid"
wait "$pid" 2> /dev/null || true
pid=

if [[ -x $bench ]]; then
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2> /dev/null | grep -E 'median'
fi
