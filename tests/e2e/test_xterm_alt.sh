#!/usr/bin/env bash
# In a real xterm (under Xvfb, keys typed with xdotool), with xterm's
# defaults and a UTF-8 locale: Alt+a in the name field types nothing (xterm
# would send "á" unless the game has it send Alt as Escape), while a plain
# letter still arrives; the game's output is recorded by `script` between
# xterm and the game. Skipped (77) without Xvfb, xdotool, xterm or script.
set -uo pipefail
binary=${1:?usage: $0 path/to/molvelderskampioentje}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
skip() { echo "$*; skipped"; exit 77; }
for tool in Xvfb xdotool xterm script; do
    command -v "$tool" > /dev/null || skip "no $tool"
done
dir=$(mktemp -d)
xvfb= term=
cleanup() {
    [[ -n $term ]] && kill "$term" 2> /dev/null
    # `script` outlives its xterm and keeps the game's terminal open: ended,
    # it hangs the terminal up, which ends the game.
    pkill -TERM -f -- "$dir/out" 2> /dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for n in $(seq 150 199); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset > "$dir/xvfb.log" 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 200); do
        xdotool getdisplaygeometry > /dev/null 2>&1 && break 2
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.05
    done
    kill "$xvfb" 2> /dev/null
    xvfb=
done
[[ -n $xvfb ]] || skip "Xvfb did not start"

# Raw output through script; no X resources, so xterm's own defaults.
: > "$dir/out"
# A clean environment, but the sanitizers' options go through.
keep=()
for v in TSAN_OPTIONS ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n ${!v:-} ]] && keep+=("$v=${!v}")
done
env -i PATH="$PATH" HOME="$dir" DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy \
    MOLVELDERSKAMPIOENTJE_READING=0 "${keep[@]}" \
    XENVIRONMENT=/dev/null xterm -xrm 'XTerm*allowSendEvents: false' -u8 -geometry 80x25 -title mk-alt \
    -e script -q -f -c "'$binary'" "$dir/out" > "$dir/xterm.log" 2>&1 &
term=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --name '^mk-alt$' 2> /dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.05
done
[[ -n $window ]] || fail "no xterm window"
xdotool mousemove --window "$window" 200 150 2> /dev/null || true
xdotool windowfocus --sync "$window" 2> /dev/null || true
# Waits until the recorded output shows `text`.
wait_out() {
    for _ in $(seq 200); do
        grep -aqF -- "$1" "$dir/out" && return 0
        sleep 0.05
    done
    fail "did not see \"$1\""
}
after() { tail -c +$(($1 + 1)) "$dir/out"; }
wait_out "Kies een mogelijkheid"
xdotool key --delay 50 1
wait_out "COMPUTER?"
xdotool key --delay 50 n
wait_out "Wat is Uw naam?"
sleep 0.3
from=$(stat -c %s "$dir/out")
xdotool key --delay 80 alt+a
sleep 0.5
xdotool key --delay 80 b
for _ in $(seq 100); do
    after "$from" | grep -aq B && break
    sleep 0.05
done
after "$from" | grep -aq B || fail "the letter b typed after Alt+a did not arrive"
if after "$from" | grep -aqE $'\xc3\xa1|\xc3\x81|\xe1'; then
    fail "Alt+a typed á into the name field"
fi
if after "$from" | grep -aqE '[Aa]B'; then
    fail "Alt+a typed a into the name field"
fi
echo "ok"
