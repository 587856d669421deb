#!/usr/bin/env bash
# Ctrl+Z, then bg: continued in the background, the game draws nothing,
# leaves the terminal's modes as the shell has them and stops again with SIGTTOU, as
# a job that needs the terminal does; fg draws the
# screen once, and the game plays on and ends as usual. The same for a game
# started in the background (&). The bytes the game writes are copied from
# the pane (pipe-pane); a full drawing starts with clearing the screen.
source "$(dirname "$0")/lib.sh"

# The description's own strings (tput adds more to its clear).
clear_seq=$(infocmp -1 -x "$E2E_TERM" | sed -n 's/^\tclear=\(.*\),$/\1/p' | sed 's/\\E/\x1b/g')
smcup=$(tput -T "$E2E_TERM" smcup)
# How many times `text` occurs in the pane's output from byte `from` on.
count_in_output() {
    local text=$1 from=${2:-0}
    { tail -c +$((from + 1)) "$E2E_DIR/out" | grep -aoF -- "$text" || true; } | wc -l
}
output_size() { stat -c %s "$E2E_DIR/out"; }
game_state() { ps -o stat= -p "$1" 2> /dev/null || echo gone; }

e2e_start_shell
: > "$E2E_DIR/out"
e2e_tmux pipe-pane -t e2e "cat >> '$E2E_DIR/out'"
e2e_send_line "stty -g > '$E2E_DIR/modes.before'; '$E2E_BINARY'; echo \"sta\"\"tus=\$?\"; stty -g > '$E2E_DIR/modes.after'"
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
e2e_send C-z
e2e_wait_for_gone "Kies een mogelijkheid"
e2e_poll 10 "the game did not stop" bash -c "[[ \$(ps -o stat= -p $pid) == T* ]]"
e2e_wait_for "status=148"
e2e_send_line "clear; bg; stty -g > '$E2E_DIR/modes.bg'"
e2e_poll 10 "the shell did not record the modes" test -s "$E2E_DIR/modes.bg"
from=$(output_size)
# The game stops again by itself; bash tells of it before its next prompt,
# which may already be out when the game stops on a busy machine.
e2e_poll 10 "the game continued in the background did not stop again" \
    bash -c "[[ \$(ps -o stat= -p $pid) == T* ]]"
e2e_send_line ""
e2e_wait_for "Stopped"  # the first notice went with the clear
[[ $(game_state "$pid") == T* ]] || e2e_fail "the game is $(game_state "$pid") in the background, not stopped"
cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.bg" ||
    e2e_fail "modes changed in the background: $(cat "$E2E_DIR/modes.before") -> $(cat "$E2E_DIR/modes.bg")"
e2e_send_line "echo \"mar\"\"ker\""
e2e_wait_for "marker"
drawn=$(tail -c +$((from + 1)) "$E2E_DIR/out" | grep -acF -- "$smcup" || true)
((drawn == 0)) || e2e_fail "the game took the screen in the background"
(($(count_in_output "$clear_seq" "$from") == 0)) || e2e_fail "the game drew in the background"
from=$(output_size)
rm -f "$E2E_DIR/modes.after"
e2e_send_line "fg; echo \"sta\"\"tus=\$?\"; stty -g > '$E2E_DIR/modes.after'"
e2e_wait_for "Kies een mogelijkheid"
sleep 0.5
redraws=$(count_in_output "$clear_seq" "$from")
((redraws == 1)) || e2e_fail "fg drew the screen $redraws times, not once"
e2e_capture | grep -qF "░░░╔═══" || e2e_fail "the screen was not drawn whole after fg"
e2e_send 9
e2e_expect_restored 0

# Started in the background: it stops at once, nothing drawn and the modes
# left alone, until fg.
e2e_stop
e2e_start_shell
: > "$E2E_DIR/out"
e2e_tmux pipe-pane -t e2e "cat >> '$E2E_DIR/out'"
e2e_send_line "stty -g > '$E2E_DIR/modes.before'; '$E2E_BINARY' & sleep 1; stty -g > '$E2E_DIR/modes.bg'; echo \"mar\"\"ker\""
e2e_wait_for "marker"
pid=$(e2e_game_pid)
e2e_poll 10 "the game started in the background is $(game_state "$pid"), not stopped" \
    bash -c "[[ \$(ps -o stat= -p $pid) == T* ]]"
cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.bg" || e2e_fail "the game started in the background changed the modes"
(($(count_in_output "$smcup") == 0)) || e2e_fail "the game started in the background took the screen"
from=$(output_size)
e2e_send_line "fg; echo \"sta\"\"tus=\$?\"; stty -g > '$E2E_DIR/modes.after'"
e2e_wait_for "Kies een mogelijkheid"
sleep 0.5
redraws=$(count_in_output "$clear_seq" "$from")
((redraws == 1)) || e2e_fail "fg drew the screen $redraws times, not once"
e2e_send 9
e2e_expect_restored 0
echo "ok"
