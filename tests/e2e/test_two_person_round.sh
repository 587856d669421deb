#!/usr/bin/env bash
# Two persons play a one-round match to a win on the 40-column screen and see
# the result.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_start_person_match
e2e_wait_board "MOLVELDERSKAMPIOENTJE"
e2e_wait_board "Ronde: 1"

e2e_person_move "Anna (X)" Enter                 # top left
e2e_person_move "Bob (O)" Down Enter             # middle left
e2e_person_move "Anna (X)" Right Enter           # top middle
e2e_person_move "Bob (O)" Down Right Enter       # centre
e2e_person_move "Anna (X)" Right Right Enter     # top right: a row of three

e2e_wait_board "heeft gewonnen!"
e2e_board | grep -qF "Anna (X)" || e2e_fail "the winner is not named"
e2e_wait_board "Druk op een toets" 20
e2e_send x
e2e_wait_board "Uitslag na 1 ronde:"
e2e_board | grep -E "1\. +Anna +1\.0" -q || e2e_fail "Anna is not ranked first with 1 point"
e2e_board | grep -E "2\. +Bob +0\.0" -q || e2e_fail "Bob is not ranked second"
e2e_send x
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
echo "ok"
