#!/usr/bin/env bash
# Every signal whose default is to end the process ends the game with the
# signal's status (128 + its number) and gives the terminal back as it was
# (modes, the alternate screen, the cursor, mouse reports, the keypad):
# at the main menu, while the computer plays itself and, for Ctrl+C, SIGTERM
# and SIGHUP, while a person steers the blinking frame. The signals that
# dump core give the terminal back in their handler and then take their
# course; the others end the game in order.
source "$(dirname "$0")/lib.sh"

frame_on_top_left() { e2e_text_at "$(e2e_board)" 7 12 "╔"; }
# Off, the frame keeps its characters in its background colour (red, 124
# of 256), so that a screen reader finds no new text; or, on a terminal
# that cannot do that, blanks.
frame_off_top_left() {
    e2e_text_at "$(e2e_board)" 7 12 " " || e2e_capture_escapes | sed -n 7p | grep -qF $'\e[38;5;124m╔'
}

at_main_menu() { :; }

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

# The exit status the shell reports for `how`.
status_of() {
    case $1 in
    C-c) echo 130 ;;
    *) echo $((128 + $(kill -l "$1"))) ;;
    esac
}

# Ending in order, then with the terminal put back by the handler (core).
every_signal=(C-c TERM HUP USR1 USR2 ALRM VTALRM PROF IO PWR STKFLT PIPE RTMIN RTMIN+1 RTMAX
              QUIT TRAP SYS XCPU XFSZ SEGV ABRT BUS FPE ILL)

end_game_with() {
    local moment=$1 how=$2
    e2e_stop
    e2e_start_shell
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    "$moment"
    end_with "$how"
    e2e_expect_restored "$(status_of "$how")"
    e2e_expect_match_gone
}

for how in "${every_signal[@]}"; do
    end_game_with at_main_menu "$how"
    end_game_with during_computer_match "$how"
done
for how in C-c TERM HUP; do
    end_game_with during_person_move "$how"
done
echo "ok"
