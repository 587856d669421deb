#!/usr/bin/env bash
# Ctrl+C, SIGTERM and SIGHUP in the middle of a match end the game with the
# signal's status and give the terminal back as it was: while a person steers
# the blinking frame, and while the computer plays itself.
source "$(dirname "$0")/lib.sh"

frame_on_top_left() { e2e_text_at "$(e2e_board)" 7 12 "╔"; }
# Off, the frame keeps its characters in its background colour (red, 124
# of 256), so that a screen reader finds no new text; or, on a terminal
# that cannot do that, blanks.
frame_off_top_left() {
    e2e_text_at "$(e2e_board)" 7 12 " " || e2e_capture_escapes | sed -n 7p | grep -qF $'\e[38;5;124m╔'
}

during_person_move() {
    e2e_start_person_match
    e2e_wait_board "Anna (X)"
    e2e_wait_board "Geef Uw zet"
    # The frame blinks on the top-left cell: seen, gone, seen again.
    e2e_poll 5 "the frame is not shown" frame_on_top_left
    e2e_poll 5 "the frame does not blink off" frame_off_top_left
    e2e_poll 5 "the frame does not blink on again" frame_on_top_left
}

during_computer_match() {
    e2e_start_computer_match 3
}

# Ends the game with `how`: a key sent to the pane (C-c) or a signal name.
end_with() {
    case $1 in
    C-c) e2e_send C-c ;;
    *) kill -"$1" "$(e2e_game_pid)" ;;
    esac
}

for moment in during_person_move during_computer_match; do
    for case in "C-c 130" "TERM 143" "HUP 129"; do
        read -r how status <<< "$case"
        e2e_stop
        e2e_start_shell
        e2e_run_game
        e2e_wait_for "Kies een mogelijkheid"
        "$moment"
        end_with "$how"
        e2e_expect_restored "$status"
        e2e_expect_match_gone
    done
done
echo "ok"
