#!/usr/bin/env bash
# The window shrinks to 30 x 10 while a person is to move: the notice asks
# for a larger window and the game goes on underneath, but nothing acts
# unseen (a key typed meanwhile is dropped, as a click is; Escape still
# counts); back at 80 x 25 the whole game screen is there again and the move
# can be finished.
source "$(dirname "$0")/lib.sh"

# The board with what blinks left out: the frame's characters and the
# symbol of the player to move (row 9, column 4).
steady_board() {
    local screen
    screen=$(e2e_board | sed 'y/╔╗╚╝═║/      /')
    sed "9s/^\(...\)./\1 /" <<< "$screen"
}
# The colours too, on the rows where nothing blinks (the frame stays in the
# top row of cells, rows 7 to 9).
steady_colours() { e2e_looks | sed '7,9d'; }
frame_at() { e2e_text_at "$(e2e_board)" 7 "$1" "╔"; }
# The notice alone: nothing of the board around it.
notice_shown() {
    local screen
    screen=$(e2e_capture)
    grep -qF "Het venster is te klein" <<< "$screen" &&
        grep -qF "Vergroot het venster" <<< "$screen" && grep -qF "30 x 10" <<< "$screen" &&
        ! grep -qE "[│┼╔]|G e e f" <<< "$screen"
}

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_start_person_match
e2e_wait_board "Anna (X)"
e2e_wait_board "Geef Uw zet"
e2e_poll 5 "the frame is not on the top-left cell" frame_at 12
before=$(steady_board)
before_colours=$(steady_colours)
pid=$(e2e_game_pid)

e2e_tmux resize-window -t e2e -x 30 -y 10
e2e_poll 10 "no notice in the 30 x 10 window" notice_shown
# Underneath, the move goes on, but keys are dropped: Right and 5 leave the
# frame where it is. The notice stays for half a second (three blink
# cycles, time enough to take the keys) while the game runs on.
e2e_send Right 5
until_us=$((${EPOCHREALTIME/./} + 500000))
while ((${EPOCHREALTIME/./} < until_us)); do
    kill -0 "$pid" 2>/dev/null || e2e_fail "the game ended in the small window"
    notice_shown || e2e_fail "the notice did not stay"
    sleep 0.05
done

e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_board "Geef Uw zet"
e2e_wait_for_gone "Vergroot"
e2e_poll 5 "the frame is not on the top-left cell" frame_at 12
after=$(steady_board)
[[ $after == "$before" ]] ||
    e2e_fail "the game screen was not redrawn whole: $(diff <(echo "$before") <(echo "$after"))"
[[ $(steady_colours) == "$before_colours" ]] ||
    e2e_fail "the colours were not redrawn whole: $(diff <(echo "$before_colours") <(steady_colours))"

# The move is finished there: X in the top middle, then it is Bob's turn.
e2e_send Right
e2e_poll 5 "the frame is not on the top-middle cell" frame_at 18
e2e_send Enter
e2e_wait_board "Bob (O)"
e2e_expect_at "$(e2e_board)" 8 20 X
e2e_wait_board "Geef Uw zet"
# Escape under the notice asks whether to abort, seen once the window is
# large again.
e2e_tmux resize-window -t e2e -x 30 -y 10
e2e_wait_for "Het venster is te klein"
e2e_send Escape
sleep 0.3
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_board "Spel afbreken? (J/N)"
e2e_send j
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
echo "ok"
