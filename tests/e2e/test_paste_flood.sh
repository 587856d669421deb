#!/usr/bin/env bash
# A paste of 10,000 characters at the main menu: the game keeps 15 of them
# as the PC keyboard would, and Ctrl+C right after ends it within a second.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
e2e_send -l "$(printf 'x%.0s' {1..10000})"
e2e_send C-c
start=${EPOCHREALTIME/./}
while kill -0 "$pid" 2> /dev/null; do
    ((${EPOCHREALTIME/./} - start < 1000000)) || e2e_fail "the game still runs a second after Ctrl+C"
    sleep 0.02
done
e2e_expect_restored 130
echo "ok"
