#!/usr/bin/env bash
# Other ways the window ends: SIGTERM, Ctrl+C (SIGINT) and SIGHUP while the
# game sleeps at the main menu end it at once with 128 + the signal; a video
# driver that shows nothing is refused with one line and status 1.
source "$(dirname "$0")/lib_window.sh"

w_start_x
for signal in TERM INT HUP; do
    w_start_game
    w_expect 80 20 30 15 4 "Kies een mogelijkheid"
    sleep 0.3  # asleep in the event wait by now
    kill -"$signal" "$W_PID"
    w_expect_status $((128 + $(kill -l "$signal")))
done

# During a match, with the frame blinking.
w_start_game
w_expect 80 20 30 15 4 "Kies een mogelijkheid"
w_key 1 n
w_type Anna
w_key Return n
w_type Bob
w_key Return 1
w_expect 40 21 15 15 0 "Geef Uw zet"
kill -TERM "$W_PID"
w_expect_status 143

for driver in offscreen dummy; do
    status=0
    SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy timeout 10 "$W_GAME" --window > "$W_DIR/out" 2> "$W_DIR/err" || status=$?
    [[ $status == 1 ]] || w_fail "with the $driver driver: status $status, expected 1"
    [[ $(wc -l < "$W_DIR/err") == 1 ]] || w_fail "with the $driver driver: not one line: $(cat "$W_DIR/err")"
    grep -q "$driver" "$W_DIR/err" || w_fail "the message does not name the $driver driver"
done
echo "ok"
