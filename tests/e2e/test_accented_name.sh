#!/usr/bin/env bash
# A name typed with an accented letter in a UTF-8 terminal is shown as typed.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_send 1
e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
e2e_send n
e2e_wait_for "Speler 1: Wat is Uw naam?"
e2e_send -l "Renée"
e2e_send Enter
e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
e2e_capture | grep -qF "Speler 1: Wat is Uw naam? Renée" || e2e_fail "the name is not shown as typed"
# Escape leaves the set-up for the main menu.
e2e_send Escape
e2e_wait_for_gone "COMPUTER? (J/N)"
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
echo "ok"
