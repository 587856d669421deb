#!/usr/bin/env bash
# Two persons play a one-round match to a win on the 40-column screen and see
# the result.
source "$(dirname "$0")/lib.sh"

# During a match each cell is two terminal columns wide: keep every other
# column to read the screen as the game drew it.
board() { e2e_capture | sed 's/\(.\)./\1/g'; }
wait_board() {
    local text=$1 deadline=$((SECONDS + ${2:-15}))
    until board | grep -qF -- "$text"; do
        ((SECONDS < deadline)) || e2e_fail "did not see \"$text\" on the board"
        sleep 0.05
    done
}
# Waits for `name`'s turn and then steers the frame from the top-left cell.
move() {
    local name=$1
    shift
    wait_board "$name"
    wait_board "Geef Uw zet"
    for key in "$@"; do e2e_send "$key"; done
    wait_board_gone "Geef Uw zet"
}
wait_board_gone() {
    local deadline=$((SECONDS + 15))
    while board | grep -qF -- "$1"; do
        ((SECONDS < deadline)) || e2e_fail "still seeing \"$1\" on the board"
        sleep 0.05
    done
}

e2e_start_shell
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
e2e_send 1
e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
e2e_send n
e2e_wait_for "Wat is Uw naam?"
e2e_send -l Anna
e2e_send Enter
e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
e2e_send n
e2e_wait_for "Speler 2: Wat is Uw naam?"
e2e_send -l Bob
e2e_send Enter
e2e_wait_for "Kies het aantal spelronden"
e2e_send 1
wait_board "MOLVELDERSKAMPIOENTJE"
wait_board "Ronde: 1"

move "Anna (X)" Enter                 # top left
move "Bob (O)" Down Enter             # middle left
move "Anna (X)" Right Enter           # top middle
move "Bob (O)" Down Right Enter       # centre
move "Anna (X)" Right Right Enter     # top right: a row of three

wait_board "heeft gewonnen!"
board | grep -qF "Anna (X)" || e2e_fail "the winner is not named"
wait_board "Druk op een toets" 20
e2e_send x
wait_board "Uitslag na 1 ronde:"
board | grep -E "1\. +Anna +1\.0" -q || e2e_fail "Anna is not ranked first with 1 point"
board | grep -E "2\. +Bob +0\.0" -q || e2e_fail "Bob is not ranked second"
e2e_send x
e2e_wait_for "Kies een mogelijkheid"
e2e_send 9
e2e_expect_restored 0
echo "ok"
