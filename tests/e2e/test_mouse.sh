#!/usr/bin/env bash
# The mouse in the terminal: the game asks for mouse reports (SGR form)
# while it runs and switches them off on every way out (9, SIGTERM, a crash,
# and while stopped by Ctrl+Z, on again after fg). A click on a menu line,
# the instructions' key bar, the J of "(J/N)" and a board cell does what the
# key would; the wheel, the right button, Ctrl+click and a press released
# elsewhere do nothing at all: no key, no beep. The clicks are written into
# the pane as the terminal would send them.
source "$(dirname "$0")/lib.sh"

# A tmux that cannot show the pane's mouse modes cannot tell this test
# anything.
e2e_start_shell SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/audio.raw"
if [[ -z $(e2e_pane '#{mouse_sgr_flag}') ]]; then
    echo "SKIP: this tmux does not show the pane's mouse modes"
    exit 77
fi
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on before the game"

# The sound goes into a file (SDL's disk driver), written only while a tone
# plays: a beep changes it.
audio_state() { stat -c '%s %y' "$E2E_DIR/audio.raw" 2>/dev/null || echo none; }
# Waits until no sound has been written for half a second.
wait_audio_quiet() {
    local before after deadline=$((SECONDS + 15))
    before=$(audio_state)
    while :; do
        sleep 0.5
        after=$(audio_state)
        [[ $after == "$before" ]] && return
        before=$after
        ((SECONDS < deadline)) || e2e_fail "the sound did not stop"
    done
}
audio_changed_since() { [[ $(audio_state) != "$1" ]]; }

e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
[[ $(e2e_mouse_reporting) == 1 ]] || e2e_fail "the game did not ask for mouse reports"
pid=$(e2e_game_pid)

# The beep of a refused key shows in the sound file; without that the
# beeps cannot be heard here, and only the screen is checked.
wait_audio_quiet
quiet=$(audio_state)
e2e_send x
hear=1
deadline=$((SECONDS + 3))
until audio_changed_since "$quiet"; do
    ((SECONDS < deadline)) || { hear=0; echo "note: no sound file; beeps are not checked"; break; }
    sleep 0.05
done
((hear)) && wait_audio_quiet

# Presses that are no click, all on "2. Instrukties" (and one that starts
# there and ends on "9. Einde programma").
menu=$(e2e_capture)
quiet=$(audio_state)
read -r row column <<< "$(e2e_find "2. Instrukties")"
e2e_mouse 64 "$row" "$column"             # wheel up
e2e_mouse 65 "$row" "$column"             # wheel down
e2e_mouse 2 "$row" "$column"              # right button
e2e_mouse 2 "$row" "$column" m
e2e_mouse 16 "$row" "$column"             # Ctrl+click
e2e_mouse 16 "$row" "$column" m
e2e_mouse 0 "$row" "$column"              # pressed on 2, released on 9
e2e_mouse 0 "$((row + 1))" "$column" m
e2e_mouse 0 "$row" 200                    # off the screen
e2e_mouse 0 "$row" 200 m
e2e_mouse 0 1 1                           # on no menu line
e2e_mouse 0 1 1 m
sleep 0.8
[[ $(e2e_capture) == "$menu" ]] || e2e_fail "a press that is no click changed the screen"
kill -0 "$pid" 2>/dev/null || e2e_fail "a press that is no click ended the game"
((hear == 0)) || ! audio_changed_since "$quiet" || e2e_fail "a press that is no click beeped"

# A click on "2. Instrukties" opens the instructions, "[PgDn] Volgende
# pagina" pages on, "[PgUp] Vorige pagina" back, "[Esc] Hoofdmenu" leaves.
e2e_click_text "Instrukties" 3
e2e_wait_for "INSTRUKTIES MOLVELDERSKAMPIOENTJE"
e2e_wait_for "DEELNEMERS"
e2e_click_text "[PgDn] Volgende pagina" 10
e2e_wait_for "Iedere ronde wordt gewisseld van symbool."
e2e_click_text "[PgDn] Volgende pagina"
e2e_wait_for "BEDIENING COMPUTER:"
e2e_click_text "[PgUp] Vorige pagina"
e2e_wait_for "Iedere ronde wordt gewisseld van symbool."
e2e_click_text "[Esc] Hoofdmenu"
e2e_wait_for "Kies een mogelijkheid"

# The set-up by clicks: J for Speler 1 (the computer), N for Speler 2,
# then the level and the number of rounds.
e2e_click_text "1. Molvelderskampioentje spelen" 5
e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
e2e_click_text "(J/N)" 1
e2e_wait_for "Speler 1: ............... COMPUTER"
e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
e2e_capture | grep -qF "Speler 1: ............... COMPUTER? (J/N)" &&
    e2e_fail "the J did not answer Speler 1's question"
e2e_click_text "(J/N)" 3
e2e_wait_for "Speler 2: Wat is Uw naam?"
e2e_send -l Bob
e2e_send Enter
e2e_wait_for "Kies het spelniveau"
e2e_click_text "1. Beginners"
e2e_wait_for "Kies het aantal spelronden"
e2e_click_text "1. 1 ronde"
e2e_wait_for_gone "Kies het aantal spelronden"

# The computer (X) moves first; Bob clicks an empty cell, the last one free
# counted from the bottom right, so that the frame has to go there.
e2e_wait_board "Bob (O)"
e2e_wait_board "Geef Uw zet"
board=$(e2e_board)
target=
for r in 16 12 8; do
    for c in 26 20 14; do
        if [[ -z $target ]] && ! e2e_text_at "$board" "$r" "$c" X; then target="$r $c"; fi
    done
done
read -r r c <<< "$target"
[[ -n $r ]] || e2e_fail "no free cell for Bob"
marks=$(e2e_marks_on_board)
o_at_target() { e2e_text_at "$(e2e_board)" "$r" "$c" O; }
# The 40-column screen: game column c is terminal columns 2c-1 and 2c.
e2e_click "$r" $((2 * c))
e2e_poll 10 "the click placed no O at row $r, column $c" o_at_target
(($(e2e_marks_on_board) >= marks + 1)) || e2e_fail "the click placed no mark"

# SIGTERM during the match: mouse reporting off with the rest.
kill -TERM "$pid"
e2e_expect_restored 143
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on after SIGTERM"

# Ctrl+Z: off while stopped, on again after fg, and a click still counts:
# "9. Einde programma" ends the game.
e2e_send_line "clear"
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
e2e_send C-z
e2e_expect_restored 148
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on while the game is stopped"
e2e_send_line "fg"
e2e_wait_for "Kies een mogelijkheid"
e2e_poll 5 "mouse reporting not back on after fg" test "$(e2e_mouse_reporting)" = 1
e2e_click_text "9. Einde programma"
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "the click on 9 did not end the game after fg"
    sleep 0.05
done
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on after 9"
e2e_stop

# 9 clicked: the normal end.
e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_click_text "9. Einde programma" 4
e2e_expect_restored 0
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on after 9"

# A crash: the crash restore switches it off too.
e2e_send_line "clear"
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
[[ $(e2e_mouse_reporting) == 1 ]] || e2e_fail "the game did not ask for mouse reports"
kill -SEGV "$(e2e_game_pid)"
e2e_expect_restored 139
[[ $(e2e_mouse_reporting) == 0 ]] || e2e_fail "mouse reporting on after a crash"
echo "ok"
