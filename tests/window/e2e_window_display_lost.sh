#!/usr/bin/env bash
# The X server going away under the running window: asleep at the main menu
# (the server ended by SIGTERM) and during a match while the frame blinks
# and the window draws (the server killed outright). Each time the game ends
# with status 1 and one Dutch line on standard error, and none of Xlib's; so
# does the window destroyed or its connection killed by another client.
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
# SIGTERM and the server's end at once (a session ending): the game ends,
# whichever it notices first, and never waits for ever on the dead
# connection while it closes the window. Five times, the two in both orders.
for round in 1 2 3 4 5; do
    w_start_x
    w_start_game
    w_expect 80 20 30 15 4 "Kies een mogelijkheid"
    if ((round % 2)); then
        kill -TERM "$W_PID"
        kill -KILL "$W_XVFB"
    else
        kill -KILL "$W_XVFB"
        kill -TERM "$W_PID"
    fi
    wait "$W_XVFB" 2> /dev/null || true
    W_XVFB=
    rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
    W_WINDOW=
    deadline=$((SECONDS + 15))
    while kill -0 "$W_PID" 2> /dev/null; do
        ((SECONDS < deadline)) || { kill -KILL "$W_PID"; W_PID=; w_fail "round $round: the game did not end"; }
        sleep 0.05
    done
    status=0
    wait "$W_PID" || status=$?
    W_PID=
    [[ $status == 143 || $status == 1 ]] || w_fail "round $round: exit status $status, not 143 or 1"
done

# The window destroyed from outside, asleep at the main menu and during a
# match: by another client's XDestroyWindow (a misbehaving window manager, a
# tool), and by xdotool windowkill, which ends the game's connection. It
# ends as a lost display does: status 1, one Dutch line, none of Xlib's.
w_start_x
for how in destroy windowkill; do
    for moment in menu match; do
        w_start_game
        w_expect 80 20 30 15 4 "Kies een mogelijkheid"
        if [[ $moment == match ]]; then
            w_key 1 n
            w_type Anna
            w_key Return n
            w_type Bob
            w_key Return 1
            w_expect 40 21 15 15 0 "Geef Uw zet"
        else
            sleep 0.3
        fi
        if [[ $how == destroy ]]; then
            "$W_PROBE" destroy "$W_WINDOW" || w_fail "the probe could not destroy the window"
            want="molvelderskampioentje: het venster is door een ander programma weggehaald"
        else
            xdotool windowkill "$W_WINDOW"
            want="molvelderskampioentje: de verbinding met het beeldscherm $DISPLAY is verbroken"
        fi
        W_WINDOW=
        w_expect_status 1
        [[ $(cat "$W_DIR/game.err") == "$want" ]] ||
            w_fail "$how at the $moment: standard error is not the one line \"$want\""
    done
done
echo "ok"
