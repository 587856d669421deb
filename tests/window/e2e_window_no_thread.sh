#!/usr/bin/env bash
# The window without a thread to be had (the user's process limit reached;
# for root, who is not held to it, the game runs as nobody): the tone player
# cannot start its thread, SDL its audio thread, and the game plays a round
# to its win in silence at the pace of its tones, then ends with status 0
# and nothing on standard error.
source "$(dirname "$0")/lib_window.sh"

limit=(prlimit --nproc=1 --)
# A sanitizer's leak check at the end needs a thread of its own, which is
# not to be had here: it is left out (and nothing else of the sanitizers).
grep -qaE '__(asan|tsan)_init' "$W_GAME" &&
    limit=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${limit[@]}")
if ((EUID == 0)); then
    id nobody > /dev/null 2>&1 || w_skip "no user nobody"
    limit=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${limit[@]}")
fi
now_ms() { echo $(($(date +%s%N) / 1000000)); }

w_start_x
w_start_game "${limit[@]}"
w_expect 80 20 30 15 4 "Kies een mogelijkheid"
w_key 1 n
w_type Anna
w_key Return n
w_type Bob
w_key Return 1
# move ROW COLUMN MARK KEYS...: the keys from the top-left cell, then the
# mark in the cell's centre.
move() {
    local row=$1 column=$2 mark=$3
    shift 3
    w_expect 40 21 15 15 0 "Geef Uw zet"
    w_key "$@"
    w_expect 40 "$row" "$column" 15 4 "$mark"
}
move 8 14 X Return               # Anna: top left
move 12 14 O Down Return         # Bob: middle left
move 8 20 X Right Return         # Anna: top middle
move 12 20 O Down Right Return   # Bob: centre
w_expect 40 21 15 15 0 "Geef Uw zet"
w_key Right Right
sleep 0.3                 # the frame moved (three blinks' time)
started=$(now_ms)
w_key Return              # Anna: top right, three in a row
# A second's pause, then the fanfare of 20 tones of 2 ticks while the line
# flashes: about 3.4 s, the tones passing in silence at their pace. Keys
# before the key prompt are thrown away; the first x after it clears the
# winner's line.
w_expect 40 21 13 15 0 "heeft gewonnen!" 10
while "$W_PROBE" expect "$W_WINDOW" 40 21 13 15 0 "heeft gewonnen!"; do
    (($(now_ms) - started < 20000)) || w_fail "the key prompt did not take a key"
    w_key x
    sleep 0.1
done
took=$(($(now_ms) - started))
((took >= 3000 && took <= 5500)) || w_fail "from the winning move to the key taken took $took ms, not about 3400"
echo "winning move to the key taken: $took ms"
# The results of the match, then the main menu.
until "$W_PROBE" expect "$W_WINDOW" 80 20 30 15 4 "Kies een mogelijkheid"; do
    (($(now_ms) - started < 30000)) || w_fail "the main menu did not come back"
    w_key x
    sleep 0.3
done
w_key 9
w_expect_status 0
[[ ! -s $W_DIR/game.err ]] || w_fail "standard error: $(cat "$W_DIR/game.err")"
echo "ok"
