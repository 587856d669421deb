#!/usr/bin/env bash
# The X server going away under the running window: asleep at the main menu
# (the server ended by SIGTERM) and during a match while the frame blinks
# and the window draws (the server killed outright). Each time the game ends
# with status 1 and one Dutch line on standard error, and none of Xlib's.
source "$(dirname "$0")/lib_window.sh"

for moment in menu match; do
    w_start_x
    w_start_game
    w_expect 80 20 30 15 4 "Kies een mogelijkheid"
    signal=TERM
    if [[ $moment == match ]]; then
        w_key 1 n
        w_type Anna
        w_key Return n
        w_type Bob
        w_key Return 1
        w_expect 40 21 15 15 0 "Geef Uw zet"
        signal=KILL
    else
        sleep 0.3  # asleep in the wait by now
    fi
    kill -"$signal" "$W_XVFB"
    wait "$W_XVFB" 2> /dev/null || true
    W_XVFB=
    # A killed server leaves its lock and socket behind.
    rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
    W_WINDOW=
    w_expect_status 1
    want="molvelderskampioentje: de verbinding met het beeldscherm $DISPLAY is verbroken"
    [[ $(cat "$W_DIR/game.err") == "$want" ]] ||
        w_fail "at the $moment: standard error is not the one line \"$want\""
done
echo "ok"
