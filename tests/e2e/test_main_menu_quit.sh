#!/usr/bin/env bash
# The game starts, shows its main menu, answers 9 by ending, and leaves the
# terminal as it was.
source "$(dirname "$0")/lib.sh"

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_capture | grep -qF "1. Molvelderskampioentje spelen" || e2e_fail "menu line 1 missing"
e2e_capture | grep -qF "9. Einde programma" || e2e_fail "menu line 9 missing"
[[ $(e2e_pane '#{alternate_on}') == 1 ]] || e2e_fail "the game is not on the alternate screen"
[[ $(e2e_pane '#{cursor_flag}') == 0 ]] || e2e_fail "the cursor shows on the menu"
# The frame is drawn in code page 437's characters, in colour.
e2e_capture | grep -qF "░░░╔═══" || e2e_fail "frame not drawn"
e2e_capture_escapes | grep -qF "48;5;124" || e2e_fail "the panel is not red"

# A wrong key only beeps; the menu stays.
e2e_send x
e2e_send 9
e2e_expect_restored 0
echo "ok"
