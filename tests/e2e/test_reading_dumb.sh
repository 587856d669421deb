#!/usr/bin/env bash
# TERM=dumb (an editor's shell buffer) cannot draw the screen: the game
# plays there in the reading mode, one line per event, and says so first.
# Two persons play a one-round match to a win; the name is echoed letter by
# letter and read back after Backspace; while the board waits the game
# writes nothing and does not wake; the terminal is given back as found.
E2E_TERM=dumb
source "$(dirname "$0")/lib.sh"

e2e_start_shell 220x60 MOLVELDERSKAMPIOENTJE_READING=  # wide: a line is a line
e2e_run_game
e2e_wait_for "Leesstand: dit terminaltype kan het scherm niet tekenen"
e2e_wait_for "Kies een mogelijkheid: 1. Molvelderskampioentje spelen. 2. Instrukties. 9. Einde programma."
# No screen: nothing of the full screen's shades or frames, no alternate
# screen.
! e2e_capture | grep -qE "░|║|═" || e2e_fail "the reading mode drew the screen"
[[ $(e2e_pane '#{alternate_on}') == 0 ]] || e2e_fail "the reading mode took the alternate screen"

# Sends a key and waits for the line it brings.
key_then() {
    local key=$1 line=$2
    e2e_send "$key"
    e2e_wait_for "$line"
}
key_then 1 "Speler 1: computer? J of N."
key_then n "Speler 1: Wat is Uw naam?"
for letter in A n x; do
    e2e_send -l "$letter"
    e2e_poll 10 "the letter $letter was not echoed" eval "e2e_capture | grep -qx -- '$letter'"
done
key_then BSpace "An, cursor na n"
e2e_send -l na
e2e_poll 10 "the letters were not echoed" eval "e2e_capture | grep -qx -- a"
key_then Enter "Speler 2: computer? J of N."
key_then n "Speler 2: Wat is Uw naam?"
e2e_send -l Bob
key_then Enter "Kies het aantal spelronden"
key_then 1 "Anna (X): Geef Uw zet. rij 1, kolom 1, leeg"

# The board waits: nothing is written, and the game sleeps.
pid=$(e2e_game_pid)
before=$(e2e_capture)
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
woke=$(switches)
sleep 2
[[ $(switches) == "$woke" ]] || e2e_fail "the game woke while the board waited ($woke -> $(switches) switches in 2 s)"
[[ $(e2e_capture) == "$before" ]] || e2e_fail "the game wrote while nothing changed"

key_then Right "rij 1, kolom 2, leeg"
key_then Enter "Anna (X) zette op rij 1, kolom 2. Bob (O): Geef Uw zet. rij 1, kolom 1, leeg"
key_then Down "rij 2, kolom 1, leeg"
key_then Enter "Bob (O) zette op rij 2, kolom 1. Anna (X): Geef Uw zet. rij 1, kolom 1, leeg"
key_then Enter "Anna (X) zette op rij 1, kolom 1. Bob (O): Geef Uw zet."
e2e_send Down
e2e_send Right
key_then Enter "Bob (O) zette op rij 2, kolom 2. Anna (X): Geef Uw zet."
e2e_send Right
e2e_send Right
e2e_send Escape
e2e_wait_for "Spel afbreken? J of N."
key_then n "rij 1, kolom 3, leeg"
e2e_send Enter
e2e_wait_for "heeft gewonnen!" 20
e2e_wait_for "Druk op een toets"
key_then x "Uitslag na 1 ronde: 1. Anna"
e2e_send x
e2e_poll 10 "the main menu did not come back" eval "[[ \$(e2e_capture | grep -c 'Kies een mogelijkheid') == 2 ]]"
e2e_send 9
e2e_wait_for "Einde programma."
e2e_wait_for "status=0"
e2e_capture | grep -qx 'Einde programma.' || e2e_fail "the end is not a line of its own"
e2e_wait_for "status="
cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.after" 2> /dev/null || {
    sleep 0.5
    cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.after" ||
        e2e_fail "terminal modes changed: $(cat "$E2E_DIR/modes.before") -> $(cat "$E2E_DIR/modes.after")"
}
echo "ok"
