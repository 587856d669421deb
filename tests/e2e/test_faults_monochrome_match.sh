#!/usr/bin/env bash
# A terminal without colours (TERM=vt100) and a colour terminal with
# NO_COLOR set both get the monochrome game screen: 80 columns wide, plain,
# bright and reverse text only, every element at its place.
source "$(dirname "$0")/lib.sh"

frame_shown() { e2e_text_at "$(e2e_capture)" 7 30 "╔═══╗"; }
symbol_shown() { e2e_text_at "$(e2e_capture)" 9 14 "X"; }
# Fails unless the look of (row, column) has `attribute` (or "-" for none).
expect_look() {
    local looks=$1 row=$2 column=$3 attribute=$4 look
    look=$(e2e_look_at "$looks" "$row" "$column")
    [[ ${look##* } == *"$attribute"* ]] ||
        e2e_fail "$what: row $row, column $column looks \"$look\", expected $attribute"
}

check_monochrome_match() {
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    e2e_start_person_match
    e2e_wait_for "Geef Uw zet"
    e2e_poll 5 "$what: the frame is not shown on the top-left cell" frame_shown
    e2e_poll 5 "$what: the symbol of the player to move is not shown" symbol_shown
    local screen
    screen=$(e2e_capture)
    # Row, column, text.
    local places=(
        "2 2 MOLVELDERSKAMPIOENTJE"
        "3 36 Ronde: 1"
        "4 1 ░" "4 79 ░" "23 1 ░" "23 79 ░"
        "7 36 │" "7 44 │" "17 36 │" "17 44 │"
        "10 28  ───────┼───────┼─────── "
        "14 28  ───────┼───────┼─────── "
        "12 13 Anna" "12 65 Bob"
        "9 66 O"
        "15 11   0.0" "15 63   0.0"
        "20 32     Anna (X)    "
        "21 35 Geef Uw zet"
    )
    local place row column text
    for place in "${places[@]}"; do
        read -r row column _ <<< "$place"
        text=${place#"$row $column "}
        e2e_expect_at "$screen" "$row" "$column" "$text"
    done
    local looks
    looks=$(e2e_looks)
    # No colour anywhere: every cell in the terminal's own colours.
    awk -F'\t' '{ for (i = 1; i <= NF; i++) { n = split($i, f, " "); if (f[n - 2] != "-" || f[n - 1] != "-") exit 1 } }' \
        <<< "$looks" || e2e_fail "$what: colours on a monochrome screen"
    # Reverse bars on rows 1, 3 and 24; the board and the prompt bright; the
    # names and the title bar plain.
    expect_look "$looks" 1 1 reverse
    expect_look "$looks" 3 79 reverse
    expect_look "$looks" 24 40 reverse
    expect_look "$looks" 7 36 bold
    expect_look "$looks" 21 35 bold
    expect_look "$looks" 20 36 bold
    expect_look "$looks" 12 13 -
    expect_look "$looks" 2 2 -

    # The move is made; the mark stands out in reverse.
    e2e_send Enter
    e2e_wait_for "Bob (O)"
    e2e_expect_at "$(e2e_capture)" 8 32 X
    expect_look "$(e2e_looks)" 8 32 reverse
    e2e_wait_for "Geef Uw zet"
    e2e_send Escape
    e2e_wait_for "Spel afbreken? (J/N)"
    e2e_send j
    e2e_wait_for "Kies een mogelijkheid"
    e2e_send 9
    e2e_expect_restored 0
}

what="TERM=vt100"
E2E_TERM=vt100 e2e_start_shell
check_monochrome_match

what="NO_COLOR=1"
e2e_stop
e2e_start_shell NO_COLOR=1
check_monochrome_match
echo "ok"
