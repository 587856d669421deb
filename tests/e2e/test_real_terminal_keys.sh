#!/usr/bin/env bash
# Keys as real terminals send them, whatever the terminal description lists
# (TERM=xterm-256color here, which knows neither ESC [ 1 ~ nor ESC [ 4 ~):
# the keypad held numeric while the game runs, Home and End in the name
# field, the keypad's application codes from a terminal that sends them
# anyway, a letter with a combining accent, and keys the game has no use
# for (PuTTY's F1, Alt+9, Ctrl+Up, a mouse report, a focus report, F12,
# terminals' answers to queries) that must do nothing at all, also when
# split in two with time between.
source "$(dirname "$0")/lib.sh"

bytes() { e2e_send -H "$@"; }
ESC=1b

keypad_modes() { e2e_pane 'keypad #{keypad_flag}, cursor keys #{keypad_cursor_flag}'; }

e2e_start_shell
# A program before left the keypad in application mode; the game puts it
# into numeric mode (and the cursor keys into application mode, as its
# description's smkx asks), and gives both back in their normal modes.
e2e_send_line "printf '\\033='"
e2e_poll 5 "the pane's keypad did not go into application mode" \
    eval '[[ $(e2e_pane "#{keypad_flag}") == 1 ]]'
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
[[ $(keypad_modes) == "keypad 0, cursor keys 1" ]] || e2e_fail "while the game runs: $(keypad_modes)"
# F1 as PuTTY sends it, Alt+9, Ctrl+Up, an SGR mouse click, focus in, F12.
bytes $ESC 5b 31 31 7e
bytes $ESC 39
bytes $ESC 5b 31 3b 35 41
bytes $ESC 5b 3c 30 3b 31 30 3b 35 4d
bytes $ESC 5b 49
bytes $ESC 5b 32 34 7e
# Terminals' answers: a title (OSC ending in BEL), a colour (OSC ending in
# ST), a status string (DCS), Ctrl+Up with an 8-bit CSI as UTF-8, and an
# OSC broken off by the next sequence.
bytes $ESC 5d 30 3b 31 32 39 39 07
bytes $ESC 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 $ESC 5c
bytes $ESC 50 31 24 72 30 6d $ESC 5c
bytes c2 9b 31 3b 35 41
bytes $ESC 5d 30 3b 39 39 $ESC 5b 32 34 7e
# Had any of them leaked a digit or an Escape, the set-up would have started
# or the game ended before this 2 opens the instructions.
e2e_send 2
e2e_wait_for "INSTRUKTIES MOLVELDERSKAMPIOENTJE"
e2e_capture | grep -qF "COMPUTER? (J/N)" && e2e_fail "a swallowed key started a set-up"
e2e_send Escape
e2e_wait_for "Kies een mogelijkheid"

# Keypad 1 in application mode (ESC O q) chooses the set-up.
bytes $ESC 4f 71
e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
e2e_send n
e2e_wait_for "Speler 1: Wat is Uw naam?"
e2e_send -l Anna
# Home as tmux, screen and PuTTY send it: X overwrites the A.
bytes $ESC 5b 31 7e
e2e_send -l X
# End: after the text.
bytes $ESC 5b 34 7e
e2e_send -l "!"
# Keypad Enter (ESC O M) ends the field.
bytes $ESC 4f 4d
e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
e2e_capture | grep -qF "Speler 1: Wat is Uw naam? Xnna!" ||
    e2e_fail "Home and End did not move in the name field"
# A letter typed as base letter and combining accent (e + U+0301) is é.
e2e_send n
e2e_wait_for "Speler 2: Wat is Uw naam?"
e2e_send -l Ren
bytes 65 cc 81
e2e_wait_for "Speler 2: Wat is Uw naam? René" 5
# Sequences split in two with time between, as over a slow link: Ctrl+Up
# and an OSC colour answer type nothing, and the rest of an arrow is an
# arrow: End after Home brings the cursor back, so the ! lands at the end.
bytes $ESC 5b 31 3b
sleep 0.1
bytes 35 41
bytes $ESC 5d 31 31 3b
sleep 0.1
bytes 72 67 62 3a 30 07
bytes $ESC 5b 31 7e
bytes $ESC 5b
sleep 0.1
bytes 34 7e
e2e_send -l "!"
e2e_wait_for "Speler 2: Wat is Uw naam? René!" 5
e2e_capture | grep -qE "5A|11;|rgb" && e2e_fail "the tail of a split sequence was typed"
e2e_send Escape
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
[[ $(keypad_modes) == "keypad 0, cursor keys 0" ]] || e2e_fail "after the game: $(keypad_modes)"
echo "ok"
