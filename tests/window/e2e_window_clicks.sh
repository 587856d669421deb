#!/usr/bin/env bash
# The game in its window played with the mouse, through XTEST: a click on
# "2. Instrukties" opens the instructions, on "[PgDn] Volgende pagina" pages
# (hit on the zone's last pixel), on "[Esc] Hoofdmenu" (its first pixel) goes
# back; the wheel, the right and the middle button, and clicks with Shift,
# Ctrl, Alt or Super held do nothing; a press and a
# release on different zones, or off the window, do nothing. A match set up
# by clicks (N and a typed name for Speler 1, J for Speler 2, the level, the
# rounds) in a window resized so that black surrounds the screen; a click on
# a board cell places the mark in that cell on the 40-column screen. The
# pointer moving over the window does not wake the game.
source "$(dirname "$0")/lib_window.sh"

w_start_x
w_start_game
w_expect 80 20 30 15 4 "Kies een mogelijkheid"
w_expect 80 16 28 15 4 "2. Instrukties"

# 200 moves over the main menu: the X server sends the game no motion, so
# at most the pointer's entering and a few stray events wake it (each move
# woke it once while the window took motion).
# The game's own thread, the one that waits (the sound's threads come and go).
wake_ups() { awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' /proc/"$W_PID"/status; }
before=$(wake_ups)
for i in $(seq 200); do xdotool mousemove --window "$W_WINDOW" $((20 + i * 7)) $((20 + i * 3)); done
woke=$(($(wake_ups) - before))
((woke < 20)) || w_fail "200 pointer moves woke the game $woke times"

# The instructions, paged and left by clicks.
w_click 80 16 30
w_expect 80 3 5 15 3 " INSTRUKTIES MOLVELDERSKAMPIOENTJE"
w_expect 80 6 6 15 4 "DEELNEMERS : Dit spel kan gespeeld worden door twee spelers,"
w_click 80 22 72 last       # the last pixel of "[PgDn] Volgende pagina"
w_expect 80 6 19 15 4 "In totaal worden er naar keuze 1, 10 of 100 ronden"

# Over "[PgUp] Vorige pagina": the wheel both ways, the middle and the right
# button do nothing; the click on PgDn after them reaches page 3 only if
# none of them went back to page 1.
for button in 4 5 2 3; do w_click 80 22 35 middle "$button"; done
w_click 80 22 51 first
w_expect 80 6 6 15 4 "BEDIENING COMPUTER:"

w_click 80 22 6 first       # the first pixel of "[Esc] Hoofdmenu"
w_expect 80 20 30 15 4 "Kies een mogelijkheid"

# Clicks on "9. Einde programma" with Shift, Ctrl, Alt or Super held do
# nothing, as in the terminal: had one counted, the game would have ended.
for modifier in shift ctrl alt super; do
    xdotool mousemove --window "$W_WINDOW" $(w_point 80 17 30) keydown "$modifier" click 1 keyup "$modifier"
done
sleep 0.3
kill -0 "$W_PID" 2> /dev/null || w_fail "a click with a modifier held ended the game"
w_expect 80 20 30 15 4 "Kies een mogelijkheid"

# Pressed on "9. Einde programma", released on "2. Instrukties": no click.
# Had either counted, the game would have ended or shown the instructions,
# and the click on "1." would not start the set-up.
xdotool mousemove --window "$W_WINDOW" $(w_point 80 17 30) mousedown 1 \
    mousemove --window "$W_WINDOW" $(w_point 80 16 30) mouseup 1
# Pressed on "9. Einde programma", released off the window (the screen's
# corner): no click either.
xdotool mousemove --window "$W_WINDOW" $(w_point 80 17 30) mousedown 1 mousemove 2 2 mouseup 1
w_click 80 15 40
w_expect 80 14 20 15 4 "Speler 1: ............... COMPUTER? (J/N)"

# Speler 1 a person (N clicked, the name typed), Speler 2 the computer (J).
w_click 80 14 59            # N of (J/N)
w_expect 80 14 20 15 4 "Speler 1: Wat is Uw naam?"
w_type "Anna"
w_key Return
w_expect 80 16 20 15 4 "Speler 2: ............... COMPUTER? (J/N)"
w_click 80 16 57            # J
w_expect 80 20 31 15 4 "Kies het spelniveau"
w_click 80 17 38            # 3. Experts
w_expect 80 20 27 15 4 "Kies het aantal spelronden"

# A window size that is no multiple of the screen: scale 2, black around.
xdotool windowsize "$W_WINDOW" 1500 870
w_click 80 15 36            # 1. 1 ronde

# The 40-column game screen; Anna (X) moves first.
w_expect 40 2 2 0 7 "MOLVELDERSKAMPIOENTJE"
w_expect 40 21 15 15 0 "Geef Uw zet"
w_expect 40 20 16 15 0 "Anna (X)"

# A click on the top right cell of the board (its mark's place is row 8,
# column 26; the frame around it rows 7-9, columns 24-28), on the frame's
# last pixel: the X is set there, whatever the frame's place was.
w_click 40 9 28 last
w_expect 40 8 26 15 4 "X"

"$W_PROBE" close "$W_WINDOW"
w_expect_status 0
echo "ok"
