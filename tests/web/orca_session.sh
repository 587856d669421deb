#!/usr/bin/env bash
# One run of tests/web/orca_test.sh: a private X server, home, D-Bus
# session and AT-SPI bus; Orca; one browser showing the page; the keys; and
# the checks on what Orca said. Ends everything it started.
#
#   tests/web/orca_session.sh BROWSER PAGE.html
#
# BROWSER is chromium or firefox-esr. MK_ORCA_KEEP=DIR copies the logs there.
set -euo pipefail

if [[ ${1:-} == --in-session ]]; then
    in_session=1
    shift
else
    in_session=0
fi
browser=$1
page=$2

# shellcheck source=../orca/desktop.sh
source "$(dirname "$0")/../orca/desktop.sh"

if ((!in_session)); then
    orca_desktop_run orca_session "$browser" "$browser" "$page"
fi

# ---- inside the D-Bus session ----
work=$3
check_label=$browser
orca_start orca_session

url="file://$page"
case $browser in
    chromium)
        # shellcheck disable=SC2054 # the commas are the options' own
        flags=(--user-data-dir="$work/browser" --no-first-run --no-default-browser-check
               --disable-sync --disable-background-networking
               --disable-component-update --password-store=basic --disable-gpu
               --force-renderer-accessibility --window-position=0,0 --window-size=1024,768)
        [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
        # A Dutch page in an English browser brings the "Translate this
        # page?" bar, an alert that Orca reads out; translation is off.
        mkdir -p "$work/browser/Default"
        echo '{"translate": {"enabled": false}}' > "$work/browser/Default/Preferences"
        chromium "${flags[@]}" "$url" > "$work/browser.log" 2>&1 &
        window_class=chromium
        ;;
    firefox-esr)
        profile=$work/browser
        mkdir -p "$profile"
        # The accessibility service on whatever the toolkit says, and no
        # first-run pages, default-browser question, updates or reports.
        cat > "$profile/user.js" << 'EOF'
user_pref("accessibility.force_disabled", -1);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("extensions.autoDisableScopes", 15);
EOF
        GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 \
            firefox-esr --profile "$profile" --no-remote --new-instance --width 1024 --height 768 "$url" \
            > "$work/browser.log" 2>&1 &
        window_class=firefox
        ;;
    *)
        echo "orca_session: unknown browser $browser" >&2
        exit 2
        ;;
esac

# The keys go to the browser's window: without a window manager, the X
# server's input focus is set on it directly.
window=
find_window() {
    window=$(xdotool search --onlyvisible --class "$window_class" 2> /dev/null | tail -n 1)
    [[ -n $window ]]
}
if ! wait_until 30 find_window; then
    echo "orca_session: no $browser window:" >&2
    tail -n 20 "$work/browser.log" >&2
    exit 1
fi
xdotool windowfocus --sync "$window"

spoken() { grep -a 'SPEECH OUTPUT:' "$log" | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/'{.*}$/'/" -e "s/' {.*}$/'/"; }
spoken_after() { spoken | tail -n "+$(($1 + 1))"; }
says() { spoken_after "$1" | grep -q -- "$2"; }
# After loading: the main menu, once.
menu_spoken() { says 0 'Kies een mogelijkheid' && says 0 'Molvelderskampioentje spelen'; }
loaded=0
wait_until 40 menu_spoken && loaded=1
check "the main menu is spoken after the page has loaded" test "$loaded" = 1
wait_until 10 quiet || true
before_key=$(spoken | wc -l)
times=$(spoken | grep -c -- 'Kies een mogelijkheid' || true)
check "the main menu is spoken once (spoken $times times)" test "$times" = 1
echo "# $browser: Orca said, up to the first key:"
spoken | sed 's/^/#   /'

# "1", without first switching Orca to focus mode: the page's application
# element has to do that. Then the question, once.
xdotool key 1
question() { spoken_after "$before_key" | grep -q -- 'Speler 1.*computer'; }
asked=0
wait_until 15 question && asked=1
wait_until 10 quiet || true
check 'after "1" the question "Speler 1: computer?" is spoken' test "$asked" = 1
times=$(spoken_after "$before_key" | grep -c -- 'Speler 1' || true)
check "the question is spoken once (spoken $times times)" test "$times" = 1
echo "# $browser: Orca said, after the key:"
spoken_after "$before_key" | sed 's/^/#   /'
# On to the board, by keys alone, waiting each time for what comes next to
# be spoken, as a blind player would: Speler 1 a person named Anna, Speler 2
# the computer, "Beginners", one round. Anna (X) moves first; the frame's
# cell is spoken, and where it goes when it moves; after her move the
# computer's answer is spoken with her next turn.
if [[ ${MK_ORCA_GAME:-1} == 1 ]]; then
before_board=$(spoken | wc -l)
# Sends the keys (xdotool key names), then waits for Orca to say the pattern.
key_then_hear() {
    local what=$1 pattern=$2 mark heard=0
    shift 2
    wait_until 10 quiet || true
    mark=$(spoken | wc -l)
    xdotool key "$@"
    hear() { spoken_after "$mark" | grep -q -- "$pattern"; }
    wait_until 15 hear && heard=1
    check "$what" test "$heard" = 1
}
key_then_hear 'after "n" the name is asked for' 'Speler 1: Wat is Uw naam?' n
key_then_hear 'the name typed is echoed' 'a' shift+a n n a x
# The name field is an edit box to Orca: after BackSpace it says the
# character that went, after Left the one at the cursor (and the game's own
# read-back is not said on top).
key_then_hear 'after BackSpace the edit box says what went' "^'x'$" BackSpace
key_then_hear 'after Left the edit box says the character at the cursor' "^'a'$" Left
key_then_hear 'after the name and Enter Speler 2 is asked' 'Speler 2: computer? J of N.' End Return
read_twice=$(spoken_after "$before_board" | grep -c -- ', cursor ' || true)
check "the edit box is read, the game's read-back not said on top ($read_twice times)" test "$read_twice" = 0
key_then_hear 'after "j" the level menu is spoken' 'Kies het spelniveau: 1. Beginners' j
key_then_hear 'after "1" the round-count menu is spoken' 'Kies het aantal spelronden' 1
key_then_hear "after \"1\" whose move it is and the frame's cell are spoken" \
    'Anna (X): Geef Uw zet. rij 1, kolom 1, leeg' 1
key_then_hear "after Right the frame's new cell is spoken" 'rij 1, kolom 2, leeg' Right
key_then_hear "after Enter the computer's move is spoken with Anna's next turn" \
    'COMPUTER (O) zette op rij [123], kolom [123]. Anna (X): Geef Uw zet.' Return
key_then_hear 'B reads the whole board' 'rij 1: .*rij 2: .*rij 3: .*Ronde 1 van 1' b
# Out of the match, and the instructions with their key bar.
key_then_hear 'Escape asks whether to abandon the match' 'Spel afbreken? J of N.' Escape
key_then_hear 'J goes back to the main menu' 'Kies een mogelijkheid' j
key_then_hear "the instructions' first page is spoken with its key bar" \
    'Escape: hoofdmenu. Page Up: vorige pagina. Page Down: volgende pagina.' 2
wait_until 10 quiet || true
echo "# $browser: Orca said, on the board:"
spoken_after "$before_board" | sed 's/^/#   /'

# Two matches against "Gevorderden", played as fast as the game goes:
# each key is sent once what it answers has been heard, without waiting
# for Orca to fall quiet (the next text looked for is one that only the
# key can bring). A whole 1-round match, then a 10-round one into its
# second round.
before_matches=$(spoken | wc -l)
# Sends the keys, then waits for Orca to say the pattern; says whether it did.
send_then_hear() {
    local pattern=$1 mark
    shift
    mark=$(spoken | wc -l)
    xdotool key "$@"
    hear() { spoken_after "$mark" | grep -q -- "$pattern"; }
    wait_until 15 hear
}
# The board as the player knows it from what was spoken: cell n (1..9,
# row by row) "leeg", "X" or "O"; the lines of three in the order the game
# looks for a win, with their spoken names.
lines=("1 2 3" "4 5 6" "7 8 9" "1 4 7" "2 5 8" "3 6 9" "1 5 9" "3 5 7")
line_names=("in rij 1" "in rij 2" "in rij 3" "in kolom 1" "in kolom 2" "in kolom 3"
            "op de diagonaal van linksboven naar rechtsonder" "op de diagonaal van rechtsboven naar linksonder")
cells=()
# The first line the mark $1 holds whole, or -1.
completed_line() {
    local i a b c
    for i in "${!lines[@]}"; do
        read -r a b c <<< "${lines[$i]}"
        [[ ${cells[a]} == "$1" && ${cells[b]} == "$1" && ${cells[c]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}
# "rij 1: X, leeg, O. rij 2: ... rij 3: ...", as B reads it.
board_rows() {
    local r text=
    for r in 1 2 3; do
        text+="${text:+ }rij $r: ${cells[3 * r - 2]}, ${cells[3 * r - 1]}, ${cells[3 * r]}."
    done
    echo "$text"
}
# The player's cell (mark $1, the computer's $2), chosen so that the
# computer wins soon: never one that makes the player's own line, nor one
# that blocks the computer's; then, where it can be helped, none that spoils
# a line the computer has begun, or one still open, or that makes two of
# the player's in a line the computer would stop to block. Against the
# level's own rules, played 100000 times with random draws, the computer
# then wins every round, by the 8th move at the latest, 6.1 on the average
# (the round's end is still read from what is spoken, a draw as well).
pick_cell() {
    local n l a b c mine theirs cost best=0 best_cost=0
    for n in 1 2 3 4 5 6 7 8 9; do
        [[ ${cells[n]} == leeg ]] || continue
        cost=0
        for l in "${lines[@]}"; do
            [[ " $l " == *" $n "* ]] || continue
            mine=0 theirs=0
            for a in $l; do
                [[ $a == "$n" ]] && continue
                [[ ${cells[a]} == "$1" ]] && mine=$((mine + 1))
                [[ ${cells[a]} == "$2" ]] && theirs=$((theirs + 1))
            done
            ((mine == 2)) && cost=$((cost + 1000))
            ((theirs == 2)) && cost=$((cost + 100))
            ((theirs >= 1 && mine == 0)) && cost=$((cost + 20))
            ((theirs == 0 && mine == 0)) && cost=$((cost + 5))
            ((mine == 1 && theirs == 0)) && cost=$((cost + 1))
        done
        if ((best == 0 || cost < best_cost)); then
            best=$n best_cost=$cost
        fi
    done
    echo "$best"
}
# Plays a round in which Anna holds X and moves first against the
# computer's O, to its end, the frame moved from the top left cell each
# turn. What the computer did is learnt from its spoken move, the only
# news of it a blind player has. Leaves the round's last utterance in
# round_end and the last mover's name, mark and cell in last_name,
# last_mark and last_cell; fails when a move is not answered.
play_to_the_end() {
    local n r c i mark said heard
    cells=(- leeg leeg leeg leeg leeg leeg leeg leeg leeg)
    round_end=
    for _ in 1 2 3 4 5; do
        n=$(pick_cell X O)
        r=$(((n - 1) / 3 + 1)) c=$(((n - 1) % 3 + 1))
        local moves=()
        for ((i = 1; i < r; i++)); do moves+=(Down); done
        for ((i = 1; i < c; i++)); do moves+=(Right); done
        mark=$(spoken | wc -l)
        xdotool key "${moves[@]}" Return
        cells[n]=X last_name=Anna last_mark=X last_cell=$n
        # The computer's move onto a cell still empty (so never an earlier
        # text said again), or the round's end.
        answered() {
            said=$(spoken_after "$mark" | grep -e 'Druk op een toets' -e 'COMPUTER (O) zette op rij [123], kolom [123]' |
                while IFS= read -r heard; do
                    if [[ $heard =~ COMPUTER\ \(O\)\ zette\ op\ rij\ ([123]),\ kolom\ ([123]) ]]; then
                        [[ ${cells[3 * BASH_REMATCH[1] - 3 + BASH_REMATCH[2]]} == leeg ]] || continue
                    fi
                    echo "$heard"
                    break
                done)
            [[ -n $said ]]
        }
        if ! wait_until 20 answered; then
            echo "# $browser: no answer to Anna's move on rij $r, kolom $c; the board: $(board_rows)"
            return 1
        fi
        if [[ $said =~ COMPUTER\ \(O\)\ zette\ op\ rij\ ([123]),\ kolom\ ([123]) ]]; then
            last_cell=$((3 * BASH_REMATCH[1] - 3 + BASH_REMATCH[2]))
            cells[last_cell]=O last_name=COMPUTER last_mark=O
        fi
        if [[ $said == *'Druk op een toets'* ]]; then
            round_end=$said
            return 0
        fi
    done
    echo "# $browser: the round did not end; the board: $(board_rows)"
    return 1
}
# What the round's end says of its last move: the mark, and the line of
# three with the winner, or the draw.
expected_end() {
    local line where
    line=$(completed_line "$last_mark")
    where="rij $(((last_cell - 1) / 3 + 1)), kolom $(((last_cell - 1) % 3 + 1))"
    if ((line >= 0)); then
        echo "$last_name ($last_mark) zette op $where: drie op een rij ${line_names[line]}. $last_name ($last_mark) heeft gewonnen!"
    else
        echo "$last_name ($last_mark) zette op $where. Gelijkspel!"
    fi
}
# Sets up a match of Anna against the computer as "Gevorderden", of the
# rounds chosen by the digit $1, from the main menu.
set_up_against_level_2() {
    send_then_hear 'Speler 1: computer? J of N.' 1 &&
        send_then_hear 'Speler 1: Wat is Uw naam?' n &&
        send_then_hear 'Speler 2: computer? J of N.' shift+a n n a Return &&
        send_then_hear 'Kies het spelniveau' j &&
        send_then_hear 'Kies het aantal spelronden' 2 &&
        send_then_hear "Ronde 1 van $2. Anna speelt X, COMPUTER speelt O. Anna begint. Anna (X): Geef Uw zet. rij 1, kolom 1, leeg" "$1"
}

started_match=0
send_then_hear 'Kies een mogelijkheid' Escape && set_up_against_level_2 1 1 && started_match=1
check 'a 1-round match against "Gevorderden" is set up by keys' test "$started_match" = 1
if ((started_match)) && play_to_the_end; then
    expected=$(expected_end)
    check "the round's end is spoken with its last mark and line: \"$expected\"" \
        grep -q -F -- "$expected" <<< "$round_end"
    board="Laatste zet: $last_name ($last_mark) op rij $(((last_cell - 1) / 3 + 1)), kolom $(((last_cell - 1) % 3 + 1))"
    if (($(completed_line "$last_mark") >= 0)); then board+=': drie op een rij'; fi
    check "B at the round's end reads the nine cells as they were played: $(board_rows)" \
        send_then_hear "$board.* $(board_rows) Ronde 1 van 1. Stand: .* Niveau: Gevorderden." b
    check 'a key then gives the result of the match' send_then_hear 'Uitslag na 1 ronde: 1. ' space
    check 'and a key the main menu' send_then_hear 'Kies een mogelijkheid' space
else
    check 'the 1-round match against "Gevorderden" reaches its end' false
fi

started_match=0
set_up_against_level_2 2 10 && started_match=1
check 'a 10-round match against "Gevorderden" is set up by keys' test "$started_match" = 1
if ((started_match)) && play_to_the_end; then
    check "round 1 ends: \"$(expected_end)\"" grep -q -F -- "$(expected_end)" <<< "$round_end"
    check 'a key then starts round 2, its symbols swapped, the computer opening' \
        send_then_hear 'Ronde 2 van 10. Anna speelt O, COMPUTER speelt X. COMPUTER begint. COMPUTER (X) zette op rij [123], kolom [123]. Anna (O): Geef Uw zet.' space
    check 'Escape and J leave the match for the main menu' \
        eval "send_then_hear 'Spel afbreken? J of N.' Escape && send_then_hear 'Kies een mogelijkheid' j"
else
    check 'round 1 of the 10-round match against "Gevorderden" reaches its end' false
fi
wait_until 10 quiet || true
echo "# $browser: Orca said, in the matches against \"Gevorderden\":"
spoken_after "$before_matches" | grep -v -e "^'[^ ]* '$" | sed 's/^/#   /'
fi

echo "# $browser: why Orca was in focus or browse mode:"
grep -a -o -e 'WEB: Using focus mode because.*' -e 'WEB: Not using focus mode for.*' \
    -e 'WEB: .* has name and action and no useful children' -e 'WEB: Doing SayAll' "$log" |
    cut -c1-160 | uniq -c | sed 's/^/#   /' || true

kill -TERM "$orca_pid" 2> /dev/null || true
exit "$failed"
