#!/usr/bin/env bash
# Alt as Escape (xterm's private mode 1036): the game saves the terminal's
# setting and sets the mode when it takes the terminal (XTSAVE, DECSET), and
# puts the saved setting back (XTRESTORE) at every way out: the end from the
# menu, Ctrl+Z (and takes it again after fg), SIGTERM and a crash. Read from
# the bytes the game writes into the pane (pipe-pane); tmux keeps the mode
# to itself.
source "$(dirname "$0")/lib.sh"

on=$'\e[?1036s\e[?1036h'
off=$'\e[?1036r'
count() { { grep -aoF -- "$1" "$E2E_DIR/out" || true; } | wc -l; }
expect_counts() { # what, times set, times put back
    local sets puts
    sets=$(count "$on") puts=$(count "$off")
    [[ $sets == "$2" && $puts == "$3" ]] ||
        e2e_fail "$1: Alt as Escape set $sets times and put back $puts times, expected $2 and $3"
}
start_recorded() {
    e2e_stop
    e2e_start_shell
    : > "$E2E_DIR/out"
    e2e_tmux pipe-pane -t e2e "cat >> '$E2E_DIR/out'"
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    expect_counts "at the start" 1 0
}

# Set before the first screen is drawn.
start_recorded
first=$(grep -aobF -- "$on" "$E2E_DIR/out" | head -1 | cut -d: -f1)
screen=$(grep -aobF -- "Kies een" "$E2E_DIR/out" | head -1 | cut -d: -f1)
((first < screen)) || e2e_fail "Alt as Escape set after the screen was drawn"
e2e_send 9
e2e_expect_restored 0
expect_counts "the end from the menu" 1 1

start_recorded
pid=$(e2e_game_pid)
e2e_send C-z
e2e_expect_restored 148
expect_counts "Ctrl+Z" 1 1
e2e_send_line "fg"
e2e_wait_for "Kies een mogelijkheid"
expect_counts "fg" 2 1
kill -TERM "$pid"
e2e_wait_for_gone "Kies een mogelijkheid"
e2e_poll 10 "the game did not end" bash -c "! kill -0 $pid 2> /dev/null"
expect_counts "SIGTERM after fg" 2 2

start_recorded
kill -TERM "$(e2e_game_pid)"
e2e_expect_restored 143
expect_counts "SIGTERM" 1 1

start_recorded
kill -SEGV "$(e2e_game_pid)"
e2e_expect_restored 139
expect_counts "a crash" 1 1
echo "ok"
