#!/usr/bin/env bash
# Ctrl+C, SIGTERM and SIGHUP end the game cleanly; a crash signal still
# leaves the terminal as it was; signals ignored by default, or ignored when
# the game starts, change nothing; Ctrl+Z suspends it with
# the terminal given back, and fg brings the screen back whole; a terminal
# that goes away ends the game even when SIGHUP is ignored.
source "$(dirname "$0")/lib.sh"

start_game() {
    e2e_stop
    e2e_start_shell
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
}

# Ctrl+C
start_game
e2e_send C-c
e2e_expect_restored 130

# SIGTERM and SIGHUP from outside
start_game
kill -TERM "$(e2e_game_pid)"
e2e_expect_restored 143
start_game
kill -HUP "$(e2e_game_pid)"
e2e_expect_restored 129

# A crash: the terminal is put back before the signal takes its course.
start_game
kill -SEGV "$(e2e_game_pid)"
e2e_expect_restored 139
start_game
kill -ABRT "$(e2e_game_pid)"
e2e_expect_restored 134

# Signals whose default is to be ignored stay so, and so do those the game
# was started with ignored: the menu goes on.
e2e_stop
e2e_start_shell
e2e_send_line "trap '' USR1 ALRM RTMIN"
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
for sig in URG CHLD WINCH CONT USR1 ALRM RTMIN; do kill -"$sig" "$pid"; done
sleep 0.3
kill -0 "$pid" 2> /dev/null || e2e_fail "an ignored signal ended the game"
e2e_send 2
e2e_wait_for_gone "Kies een mogelijkheid"
e2e_send Escape
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0

# Ctrl+Z: the shell gets the terminal back as it was (bash carries on with
# the rest of the line, so the modes are recorded while the game is stopped).
start_game
pid=$(e2e_game_pid)
e2e_send C-z
e2e_expect_restored 148
[[ $(ps -o stat= -p "$pid") == T* ]] || e2e_fail "the game is not stopped"
e2e_send_line "fg"
e2e_wait_for "Kies een mogelijkheid"
e2e_capture | grep -qF "░░░╔═══" || e2e_fail "the screen was not redrawn whole after fg"
[[ $(e2e_pane '#{cursor_flag}') == 0 ]] || e2e_fail "the cursor shows after fg"
e2e_send 9
e2e_wait_for_gone "Kies een mogelijkheid"
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "the game did not end after fg and 9"
    sleep 0.05
done
[[ $(e2e_pane '#{alternate_on}') == 0 ]] || e2e_fail "still on the alternate screen"
[[ $(e2e_pane '#{cursor_flag}') == 1 ]] || e2e_fail "the cursor is hidden"

# The terminal goes away while SIGHUP is ignored: the game must notice and
# end rather than poll a dead terminal.
e2e_stop
e2e_start_shell
e2e_send_line "trap '' HUP; exec '$E2E_BINARY'"
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_pane '#{pane_pid}')
e2e_stop
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || { kill -KILL "$pid"; e2e_fail "the game kept running without its terminal"; }
    sleep 0.05
done
echo "ok"
