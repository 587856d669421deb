#!/usr/bin/env bash
# The game copes with what it finds: an unknown terminal type, no UTF-8
# locale, NO_COLOR, an 8-colour terminal and a window that is too small.
source "$(dirname "$0")/lib.sh"

menu_then_quit() {
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    e2e_capture | grep -qF "░░░╔═══" || e2e_fail "$1: frame not drawn in UTF-8"
}

# A terminal type terminfo does not know falls back to a basic one.
E2E_TERM=no-such-terminal e2e_start_shell
menu_then_quit "unknown TERM"
e2e_send 9
e2e_expect_restored 0

# No UTF-8 locale in the environment: still UTF-8 on the screen.
e2e_stop
e2e_start_shell LC_ALL=C LANG=C
menu_then_quit "C locale"
e2e_capture_escapes | grep -qF "48;5;124" || e2e_fail "256 colours: the panel is not red"
e2e_send 9
e2e_expect_restored 0

# NO_COLOR: the monochrome display, white on black without any colour.
e2e_stop
e2e_start_shell NO_COLOR=1
menu_then_quit "NO_COLOR"
! e2e_capture_escapes | grep -qE $'\e\\[[0-9;]*(3[0-7]|4[0-7]|[34]8;5;[0-9]+)m' ||
    e2e_fail "NO_COLOR: colours were sent"
e2e_send 9
e2e_expect_restored 0

# Eight colours: ANSI red (1) for the panel, bold for bright white.
e2e_stop
E2E_TERM=xterm e2e_start_shell
menu_then_quit "8 colours"
e2e_capture_escapes | grep -qE $'\e\\[[0-9;]*41[;m]' || e2e_fail "8 colours: the panel is not red"
e2e_capture_escapes | grep -qE $'\e\\[1[;m]' || e2e_fail "8 colours: no bold for bright white"
e2e_send 9
e2e_expect_restored 0

# Too small: a notice, the game going on underneath; large enough: the menu.
e2e_stop
e2e_start_shell 70x20
e2e_run_game
e2e_wait_for "Vergroot het venster tot minstens 80 x 25"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "Kies een mogelijkheid"
e2e_capture | grep -qF "░░░╔═══" || e2e_fail "not redrawn whole after growing"
e2e_wait_for_gone "Vergroot"
e2e_tmux resize-window -t e2e -x 80 -y 24
e2e_wait_for "Vergroot het venster"
e2e_tmux resize-window -t e2e -x 100 -y 30
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
echo "ok"
