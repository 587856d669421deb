#!/usr/bin/env bash
# How the game holds the terminal: redirected output refused, keys left
# over at the end thrown away, the window's size from the terminal whatever
# LINES and COLUMNS say, Ctrl+S a key and not a freeze, the cursor parked on
# a terminal that cannot hide it, a dumb terminal refused the full screen
# (by default it plays in the reading mode: test_reading_dumb.sh), the size notice
# whole in a tiny window.
source "$(dirname "$0")/lib.sh"

# Standard output into a file or a pipe: one line on standard error, status 1.
e2e_start_shell
e2e_send_line "'$E2E_BINARY' > '$E2E_DIR/out' 2> '$E2E_DIR/err'; echo \"sta\"\"tus=\$?\""
e2e_wait_for "status=1"
[[ $(wc -l < "$E2E_DIR/err") == 1 ]] || e2e_fail "expected one line on standard error: $(cat "$E2E_DIR/err")"
grep -q "uitvoer" "$E2E_DIR/err" || e2e_fail "the message does not speak of the output"
[[ ! -s $E2E_DIR/out ]] || e2e_fail "the game wrote into the file"
e2e_send_line "clear"
e2e_send_line "'$E2E_BINARY' | cat; echo \"sta\"\"tus=\${PIPESTATUS[0]}\""
e2e_wait_for "status=1"
e2e_stop

# Keys typed after the 9 that ends the game never reach the shell.
e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_send -l "9echo left""over"
e2e_send Enter
e2e_expect_restored 0
sleep 0.3
e2e_capture | grep -qx "leftover" && e2e_fail "keys left over ran in the shell"
e2e_stop

# A stale LINES and COLUMNS do not shrink an 80 x 25 window; Ctrl+S does not
# freeze the screen.
e2e_start_shell LINES=20 COLUMNS=70
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_capture | grep -qF "Vergroot" && e2e_fail "LINES and COLUMNS overrode the window's size"
e2e_send C-s
e2e_send 1
e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)" 5
e2e_send Escape
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
e2e_stop

# vt100 cannot hide the cursor: it rests in the bottom right corner.
E2E_TERM=vt100 e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
parked() { [[ $(e2e_pane '#{cursor_x},#{cursor_y}') == "79,24" ]]; }
e2e_poll 5 "the cursor is not parked: $(e2e_pane '#{cursor_x},#{cursor_y}')" parked
e2e_send 9
e2e_wait_for "status=0"
e2e_stop

# A terminal that cannot move the cursor, with the full screen asked for
# (MOLVELDERSKAMPIOENTJE_READING=0, as every test here has it).
E2E_TERM=dumb e2e_start_shell
e2e_send_line "'$E2E_BINARY' 2> '$E2E_DIR/err'; echo \"sta\"\"tus=\$?\""
e2e_wait_for "status=1"
grep -qF "dit terminaltype kan het scherm niet tekenen" "$E2E_DIR/err" ||
    e2e_fail "no message for the dumb terminal: $(cat "$E2E_DIR/err")"
e2e_stop

# Too few file descriptors (or too little memory) to read the terminal
# type's description: the cause is named, not the terminal type. With 5 or 6
# allowed, 3 are standard input, output and error and the rest go to the
# signals' pipe and the terminal's own opening.
e2e_start_shell
for limit in 5 6; do
    rm -f "$E2E_DIR/err"
    e2e_send_line "(ulimit -n $limit; '$E2E_BINARY' 2> '$E2E_DIR/err'); echo \"n$limit sta\"\"tus=\$?\""
    e2e_wait_for "n$limit status=1"
    grep -qF "de beschrijving van het terminaltype kan niet worden gelezen: het spel mag geen bestanden meer openen" "$E2E_DIR/err" ||
        e2e_fail "ulimit -n $limit: not the cause: $(cat "$E2E_DIR/err")"
done
e2e_stop

# A 20 x 5 window: the request for a larger window fits, wrapped.
e2e_start_shell 20x5
e2e_run_game
notice_whole() {
    local text
    text=$(e2e_capture | tr -s ' \n' '  ')
    grep -qF "Vergroot het venster tot minstens 80 x 25 tekens; nu is het 20 x 5." <<< "$text"
}
e2e_poll 5 "the notice is cut off" notice_whole
# A key under the notice is dropped: "2" does not open the instructions
# unseen.
e2e_send 2
sleep 0.3
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "Kies een mogelijkheid"
sleep 0.3
e2e_capture | grep -qF "Kies een mogelijkheid" || e2e_fail "a key under the size notice was taken"
e2e_send 9
e2e_expect_restored 0
echo "ok"
