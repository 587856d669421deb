#!/usr/bin/env bash
# The game in its window: through the set-up of a match of two persons by
# the keyboard (an accented name too), one move on the 40-column screen,
# compared cell by cell with the renderer's drawing; closing the window ends
# the game with status 0.
source "$(dirname "$0")/lib_window.sh"

w_start_x
w_start_game
w_expect 80 20 30 15 4 "Kies een mogelijkheid"
w_expect 80 15 28 15 4 "1. Molvelderskampioentje spelen"

w_key 1
w_expect 80 14 20 15 4 "Speler 1: ............... COMPUTER? (J/N)"
w_key n
w_expect 80 14 20 15 4 "Speler 1: Wat is Uw naam?"
w_type "Anné"
w_key Return
w_expect 80 16 20 15 4 "Speler 2: ............... COMPUTER? (J/N)"
w_key n
w_expect 80 16 20 15 4 "Speler 2: Wat is Uw naam?"
w_type "Bob"
w_key KP_Enter
w_key 1   # one round

# The 40-column game screen.
w_expect 40 2 2 0 7 "MOLVELDERSKAMPIOENTJE"
w_expect 40 3 16 0 2 "Ronde: 1"
w_expect 40 21 15 15 0 "Geef Uw zet"
w_expect 40 20 16 15 0 "Anné (X)"

# The first move in the middle cell.
w_key Down Right Return
w_expect 40 12 20 15 4 "X"
w_expect 40 20 17 15 0 "Bob (O)"

# Closing the window is quitting.
"$W_PROBE" close "$W_WINDOW"
w_expect_status 0
echo "ok"
