#!/usr/bin/env bash
# The terminal game with a real screen reader: Orca reading a VTE terminal
# (xfce4-terminal, else gnome-terminal) on a private Xvfb, with its own
# D-Bus session and accessibility bus, Orca without a speech server (what
# it would say is read from its debug log's "SPEECH OUTPUT:" lines, as in
# tests/web/orca_session.sh).
#
#   tests/e2e/orca_terminal.sh path/to/molvelderskampioentje
#
# 1. Started without options, the game finds the screen reader on the
#    accessibility bus and starts in the reading mode, saying how to get the
#    full screen. A match against Gevorderden: each step heard once (the
#    turn and cell after an arrow, the computer's move, the abort question,
#    the result, the end), and nothing in 5 s of an idle board.
# 2. The full screen (MOLVELDERSKAMPIOENTJE_READING=0): at most one
#    utterance in 5 s of an idle board.
#
# Skipped (77) without Orca, Xvfb, xdotool, D-Bus or a VTE terminal.
# MK_ORCA_TERMINAL=gnome-terminal picks that one; MK_ORCA_IDLE=10 measures
# 10 s of the idle boards instead of 5 (the numbers are printed);
# MK_ORCA_FULL_BINARY runs phase 2 with another binary (an older build, to
# compare); MK_ORCA_KEEP=DIR keeps the logs.
set -euo pipefail

if [[ ${1:-} == --in-session ]]; then
    in_session=1
    shift
else
    in_session=0
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# shellcheck source=../orca/desktop.sh
source "$(dirname "$0")/../orca/desktop.sh"

if ((!in_session)); then
    for tool in orca Xvfb xdotool dbus-run-session; do
        command -v "$tool" > /dev/null || { echo "SKIP: no $tool"; exit 77; }
    done
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "SKIP: no at-spi-bus-launcher"; exit 77; }
    terminal=${MK_ORCA_TERMINAL:-}
    if [[ -z $terminal ]]; then
        for candidate in xfce4-terminal gnome-terminal; do
            command -v "$candidate" > /dev/null && { terminal=$candidate; break; }
        done
    fi
    [[ -n $terminal ]] && command -v "$terminal" > /dev/null || { echo "SKIP: no VTE terminal"; exit 77; }
    export MK_ORCA_TERMINAL=$terminal
    # Orca will not start beside another Orca of the same user (another
    # test's, say): where it can, the run gets process and mount namespaces
    # of its own (its own /proc), and the kernel ends all it started.
    if [[ -z ${MK_ORCA_NAMESPACE:-} ]] && unshare --pid --fork --mount-proc --kill-child true 2> /dev/null; then
        status=0
        MK_ORCA_NAMESPACE=1 unshare --pid --fork --mount-proc --kill-child "$0" "$binary" || status=$?
        exit "$status"
    fi
    if pgrep -u "$(id -u)" -x orca > /dev/null; then
        echo "SKIP: another Orca of this user runs, and no namespace of our own to run ours in"
        exit 77
    fi

    orca_desktop_run orca_terminal "" "$binary"
fi

# ---- inside the D-Bus session ----
work=$2
log=$work/orca.debug
terminal=$MK_ORCA_TERMINAL
idle=${MK_ORCA_IDLE:-5}
check_label=$terminal
orca_start orca_terminal

# What Orca said, one utterance a line: an utterance that spans lines (a
# line break in the text, as gnome-terminal gives it) is joined with blanks.
spoken() {
    awk '/^[0-9][0-9]:[0-9][0-9]:[0-9.]* - / {
             if (open) print text
             open = index($0, " - SPEECH OUTPUT: ") > 0
             if (open) text = substr($0, index($0, " - SPEECH OUTPUT: ") + 18)
             next
         }
         open { sub(/^ +/, ""); text = text " " $0 }
         END { if (open) print text }' "$log" |
        sed -e "s/'{.*}$/'/" -e "s/' {.*}$/'/" -e "s/'\[{.*}\]$/'/" -e "s/^' */'/"
}
count() { spoken | wc -l; }
spoken_after() { spoken | tail -n "+$(($1 + 1))"; }
heard_after() { spoken_after "$1" | grep -q -- "$2"; }
# The game in a terminal window of its own; the window stays after the
# game ends, so that its last line can be read.
terminal_pid=
window=
open_game() {
    local game=$1
    shift
    cat > "$work/run.sh" << EOF
#!/usr/bin/env bash
cd "$work"
# As a player starts it: a key (Return) in the focused terminal first.
read -r -s -n 1
$(printf '%q ' env "$@" "$game")
echo "status=\$?" > "$work/status"
exec sleep 600
EOF
    chmod +x "$work/run.sh"
    rm -f "$work/status"
    case $terminal in
        xfce4-terminal)
            setsid xfce4-terminal --disable-server --geometry=140x30 --title=mk -x "$work/run.sh" \
                > "$work/terminal.log" 2>&1 &
            ;;
        gnome-terminal)
            setsid gnome-terminal --wait --geometry=140x30 --title=mk -- "$work/run.sh" \
                > "$work/terminal.log" 2>&1 &
            ;;
    esac
    terminal_pid=$!
    find_window() {
        window=$(xdotool search --onlyvisible --class "$terminal" 2> /dev/null | tail -n 1)
        [[ -n $window ]]
    }
    if ! wait_until 30 find_window; then
        echo "orca_terminal: no $terminal window:" >&2
        tail -n 20 "$work/terminal.log" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$window"
    # Orca has taken the window in; then the Return that starts the game.
    wait_until 10 quiet || true
    xdotool key Return
}
close_game() {
    pkill -TERM -P "$terminal_pid" 2> /dev/null || true
    kill -TERM -- "-$terminal_pid" 2> /dev/null || true
    wait_until 5 eval "! kill -0 $terminal_pid 2> /dev/null" || kill -KILL -- "-$terminal_pid" 2> /dev/null || true
    pkill -TERM -f "$work/run.sh" 2> /dev/null || true
    wait_until 10 quiet || true
}

# Sends the keys (xdotool key names) and waits for Orca to say `pattern`.
key_then_hear() {
    local what=$1 pattern=$2 mark heard=0
    shift 2
    wait_until 10 quiet || true
    mark=$(count)
    xdotool key --delay 80 "$@"
    hear() { heard_after "$mark" "$pattern"; }
    wait_until 15 hear && heard=1
    check "$what" test "$heard" = 1
}
# How often `pattern` was said since utterance `mark`.
times_after() { spoken_after "$1" | grep -c -- "$2" || true; }
# Utterances in `seconds` of nothing happening.
idle_count() {
    local seconds=$1 mark
    wait_until 10 quiet || true
    mark=$(count)
    sleep "$seconds"
    echo $(($(count) - mark))
}

# ---- 1. the reading mode, found by itself ----
open_game "$binary" LANG=C.UTF-8 TERM=xterm-256color
begin=0
chosen() { heard_after "$begin" 'Leesstand'; }
found=0
wait_until 40 chosen && found=1
check "with Orca on, the game starts in the reading mode by itself" test "$found" = 1
check "its first line says how to get the full screen" heard_after "$begin" 'full-screen'
menu() { heard_after "$begin" 'Kies een mogelijkheid'; }
wait_until 15 menu || true
wait_until 10 quiet || true
check "the main menu is said once ($(times_after 0 'Kies een mogelijkheid') times)" \
    test "$(times_after 0 'Kies een mogelijkheid')" = 1

key_then_hear 'after "1" the first question' 'Speler 1: computer? J of N.' 1
key_then_hear 'after "n" the name is asked for' 'Speler 1: Wat is Uw naam?' n
mark=$(count)
xdotool key --delay 150 shift+a n n a
wait_until 10 quiet || true
# Orca echoes a typed key itself ("n "); the game's line of the same letter
# at the cursor is taken for that echo, not said again. (Orca says "left
# shift" for xdotool's shift+a, and no letter.)
letters=$(spoken_after "$mark" | grep -c -x -e "'[Ana] \?'" || true)
check "each letter of the name is heard once ($letters utterances of a letter for 4 letters)" \
    test "$letters" -ge 3 -a "$letters" -le 4
key_then_hear 'after Backspace the name is read back' 'Ann, cursor na n' BackSpace
key_then_hear 'after "a" and Enter the second question' 'Speler 2: computer? J of N.' a Return
key_then_hear 'after "j" the level menu' 'Kies het spelniveau' j
key_then_hear 'after "2" the round-count menu' 'Kies het aantal spelronden' 2
board_mark=$(count)
key_then_hear "after \"1\" the round, whose turn it is and the frame's cell" \
    'Anna (X): Geef Uw zet. rij 1, kolom 1, leeg' 1
reading_idle=$(idle_count "$idle")
check "nothing is said in $idle s of an idle board (said $reading_idle)" test "$reading_idle" = 0
key_then_hear "after Right the frame's new cell" 'rij 1, kolom 2, leeg' Right
check "the cell is said once" test "$(times_after "$board_mark" 'rij 1, kolom 2, leeg')" = 1
key_then_hear "after B the whole board" 'Aangewezen veld' b
key_then_hear 'after Escape the abort question' 'Spel afbreken? J of N.' Escape
key_then_hear 'after "n" the board again' 'Geef Uw zet' n

# The match to its end: Anna takes the first empty cell in reading order,
# the computer's moves as Orca heard them.
declare -A taken=()
frame_row=1 frame_column=2
result=0
for turn in 1 2 3 4 5; do
    target=
    for r in 1 2 3; do
        for c in 1 2 3; do
            [[ -z ${taken[$r,$c]:-} && -z $target ]] && target="$r $c"
        done
    done
    [[ -n $target ]] || break
    read -r r c <<< "$target"
    keys=()
    for ((i = frame_row; i < r; i++)); do keys+=(Down); done
    for ((i = frame_row; i > r; i--)); do keys+=(Up); done
    for ((i = frame_column; i < c; i++)); do keys+=(Right); done
    for ((i = frame_column; i > c; i--)); do keys+=(Left); done
    keys+=(Return)
    wait_until 10 quiet || true
    mark=$(count)
    xdotool key --delay 200 "${keys[@]}"
    taken[$r,$c]=1
    next() { heard_after "$mark" 'Druk op een toets' || heard_after "$mark" 'Geef Uw zet. rij 1, kolom 1'; }
    wait_until 20 next || true
    wait_until 10 quiet || true
    said=$(spoken_after "$mark")
    if grep -q 'COMPUTER (O) zette op rij [123], kolom [123]' <<< "$said"; then
        move=$(grep -o 'COMPUTER (O) zette op rij [123], kolom [123]' <<< "$said" | tail -n 1)
        taken[${move: -10:1},${move: -1}]=1
        check "turn $turn: the computer's move is said once" \
            test "$(grep -c 'COMPUTER (O) zette op' <<< "$said")" = 1
    fi
    frame_row=1 frame_column=1
    if grep -q 'Druk op een toets' <<< "$said"; then
        result=1
        check "the result is said once" test "$(grep -c 'Druk op een toets' <<< "$said")" = 1
        check "the result names the outcome" grep -q -e 'heeft gewonnen!' -e 'Gelijkspel!' <<< "$said"
        break
    fi
done
check "the round came to a result" test "$result" = 1
key_then_hear 'after a key the ranking' 'Uitslag na 1 ronde' Return
key_then_hear 'after a key the main menu' 'Kies een mogelijkheid' Return
key_then_hear 'after "9" the end' 'Einde programma.' 9
echo "# $terminal, reading mode: Orca said"
spoken | sed 's/^/#   /'
close_game

# ---- 2. the full screen ----
full=${MK_ORCA_FULL_BINARY:-$binary}
begin=$(count)
open_game "$full" LANG=C.UTF-8 TERM=xterm-256color MOLVELDERSKAMPIOENTJE_READING=0
wait_until 40 menu || true
# What Orca reads of the full screen differs between the terminals (in
# gnome-terminal it reads none of it here, an older build's neither): the
# keys go blind, with time between.
sleep 2
xdotool key 1
sleep 1
xdotool key --delay 150 n
sleep 1
xdotool key --delay 150 shift+a n n a Return
sleep 1
xdotool key --delay 300 j 2 1
sleep 3
full_idle=$(idle_count "$idle")
echo "# $terminal, full screen: $full_idle utterances in $idle s of an idle board"
if [[ -z ${MK_ORCA_FULL_BINARY:-} ]]; then
    check "full screen: at most one utterance in $idle s of an idle board (said $full_idle)" test "$full_idle" -le 1
fi
# For the record: what an arrow brings on the full screen.
wait_until 10 quiet || true
mark=$(count)
xdotool key Right
sleep 3
echo "# $terminal, full screen: after Right, $(($(count) - mark)) utterances in 3 s:"
spoken_after "$mark" | cut -c1-200 | sed 's/^/#     /'
echo "# $terminal, full screen: Orca said"
spoken_after "$begin" | cut -c1-200 | tail -n 30 | sed 's/^/#   /'
close_game

kill -TERM "$orca_pid" 2> /dev/null || true
exit "$failed"
