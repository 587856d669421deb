# The keypad in a real terminal emulator: the game runs in xterm, urxvt or
# st on a private Xvfb server, and the keypad's keys are pressed there as
# raw X key codes with NumLock set on or off, so that the emulator itself
# turns them into bytes, as it does for a person.
#
# What the game draws is read through a second screen: in the emulator the
# game runs under `script`, which passes keys and output through unchanged
# and copies the output, as it goes, into a file; that file is played into
# a pane of the tests' private tmux server of the same size (80 x 25), which
# the helpers of lib.sh read. tmux only shows the output here: the keys go
# from the emulator to the game without it (tmux in between would turn the
# keys into its own). `script` also keeps the bytes the emulator sent, shown
# when the test fails.
#
# Set K_EMULATOR (xterm, urxvt or st) and source this file; $1 of the test
# is the game. Exits 77 (skipped) when the emulator, Xvfb, xdotool or an X
# tool is missing or the server does not start.
set -euo pipefail

K_EMULATOR=${K_EMULATOR:?set K_EMULATOR to xterm, urxvt or st}

k_skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb xdotool xset xmodmap script tmux; do
    command -v "$tool" > /dev/null || k_skip "no $tool (scripts/install_packages.sh installs it)"
done
case $K_EMULATOR in
xterm) K_COMMAND=xterm K_PACKAGE=xterm ;;
urxvt) K_COMMAND=urxvt K_PACKAGE=rxvt-unicode ;;
st) K_COMMAND=st K_PACKAGE=stterm ;;
*) echo "unknown emulator $K_EMULATOR" >&2; exit 2 ;;
esac
command -v "$K_COMMAND" > /dev/null || k_skip "no $K_COMMAND (Debian package $K_PACKAGE)"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

K_XVFB=
K_PID=
K_WINDOW=
k_cleanup() {
    [[ -n $K_PID ]] && kill "$K_PID" 2>/dev/null || true
    # `script` outlives its emulator and keeps the game's terminal open:
    # ended, it hangs the terminal up, which ends the game.
    pkill -TERM -f -- "$E2E_DIR/out.log" 2>/dev/null || true
    [[ -n $K_XVFB ]] && kill "$K_XVFB" 2>/dev/null || true
    e2e_cleanup
}
trap k_cleanup EXIT

# lib.sh's failure report, with what the emulator sent and the terminal
# type the game saw.
eval "k_lib_fail() $(declare -f e2e_fail | tail -n +2)"
e2e_fail() {
    {
        echo "in $K_EMULATOR, TERM=$(cat "$E2E_DIR/term" 2>/dev/null || echo '?')"
        echo "---- bytes the emulator sent ----"
        od -An -c "$E2E_DIR/in.log" 2>/dev/null | tail -n 12 || true
    } >&2
    k_lib_fail "$@"
}

# A server of its own, on a display number it chooses.
k_start_x() {
    : > "$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$E2E_DIR/display" \
        > "$E2E_DIR/xvfb.log" 2>&1 &
    K_XVFB=$!
    local deadline=$((SECONDS + 10))
    until [[ -s $E2E_DIR/display ]] && DISPLAY=":$(head -1 "$E2E_DIR/display")" xset q > /dev/null 2>&1; do
        kill -0 "$K_XVFB" 2>/dev/null || k_skip "Xvfb did not start: $(tail -n 3 "$E2E_DIR/xvfb.log")"
        ((SECONDS < deadline)) || k_skip "Xvfb did not start within 10 s"
        sleep 0.05
    done
    export DISPLAY=":$(head -1 "$E2E_DIR/display")"
}

# The key code of the key whose first key symbol is `keysym`, as the
# server's keyboard map has it.
k_code() {
    local code
    code=$(xmodmap -pke | awk -v s="$1" '$4 == s { print $2; exit }')
    [[ -n $code ]] || k_skip "the keyboard map has no $1"
    echo "$code"
}

# Starts the game in the emulator, with the emulator's own TERM, and gives
# the emulator the keyboard; the output screen is the tmux pane.
k_start_game() {
    k_start_x
    : > "$E2E_DIR/out.log"
    : > "$E2E_DIR/in.log"
    e2e_tmux start-server \; set -g status off \; \
        new-session -d -s e2e -x 80 -y 25 "tail -c +1 -f '$E2E_DIR/out.log'"
    cat > "$E2E_DIR/run.sh" << EOF
echo "\$TERM" > '$E2E_DIR/term'
exec script -q -f -a -e -I '$E2E_DIR/in.log' -O '$E2E_DIR/out.log' -c "'$E2E_BINARY'; echo \\\$? > '$E2E_DIR/status'"
EOF
    local title="mk-keypad-$$"
    local run=(bash "$E2E_DIR/run.sh")
    local emulator
    case $K_EMULATOR in
    xterm) emulator=(xterm -geometry 80x25 -T "$title" -e "${run[@]}") ;;
    urxvt) emulator=(urxvt -geometry 80x25 -title "$title" -e "${run[@]}") ;;
    st) emulator=(st -g 80x25 -t "$title" -e "${run[@]}") ;;
    esac
    # A clean environment for the emulator, but the sanitizers' options go
    # through (their reports and suppressions), and the sound goes nowhere.
    local keep=() v
    for v in TSAN_OPTIONS ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n ${!v:-} ]] && keep+=("$v=${!v}")
    done
    # The full screen, also while a screen reader of another test runs.
    env -i PATH="$PATH" HOME="$E2E_DIR" DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 SHELL=/bin/bash \
        SDL_AUDIODRIVER=dummy MOLVELDERSKAMPIOENTJE_READING=0 "${keep[@]}" "${emulator[@]}" > "$E2E_DIR/emulator.log" 2>&1 &
    K_PID=$!
    # Its window, once it is shown and takes the keyboard.
    local deadline=$((SECONDS + 15))
    until K_WINDOW=$(xdotool search --onlyvisible --pid "$K_PID" 2>/dev/null | head -1) &&
        [[ -n $K_WINDOW ]] && xdotool windowfocus --sync "$K_WINDOW" 2>/dev/null; do
        kill -0 "$K_PID" 2>/dev/null || e2e_fail "$K_EMULATOR ended: $(tail -n 3 "$E2E_DIR/emulator.log")"
        ((SECONDS < deadline)) || e2e_fail "no window of $K_EMULATOR took the keyboard"
        sleep 0.05
    done
    K_NUMLOCK=$(k_code Num_Lock)
}

# Sets NumLock on or off (by its key, in the emulator's window) and waits
# for the server to say so.
k_numlock_is_on() { xset q | grep -q "Num Lock: *on"; }
k_numlock() {
    local want=$1
    if { [[ $want == on ]] && ! k_numlock_is_on; } || { [[ $want == off ]] && k_numlock_is_on; }; then
        xdotool key "$K_NUMLOCK"
    fi
    if [[ $want == on ]]; then
        e2e_poll 5 "NumLock did not go on" k_numlock_is_on
    else
        e2e_poll 5 "NumLock did not go off" eval '! k_numlock_is_on'
    fi
}

# Presses the keypad's keys named by their first key symbol (KP_Home, not
# KP_7: the key's code is the same whatever NumLock says), as raw key codes.
k_keypad() {
    local name codes=()
    for name in "$@"; do codes+=("$(k_code "$name")"); done
    xdotool key --delay 20 "${codes[@]}"
}

# A key that is not on the keypad, by its name (n, j, Escape).
k_key() { xdotool key --delay 20 "$@"; }

# Waits until a line of the screen matches the extended regular expression.
k_screen_matches() { e2e_capture | grep -qE -- "$1"; }
k_wait_line() { e2e_poll "${2:-10}" "no line matching \"$1\"" k_screen_matches "$1"; }

# Whether `mark` stands in the centre of the board's cell at `row`,
# `column` (1..3).
k_mark_at() {
    local screen
    screen=$(e2e_board)
    e2e_text_at "$screen" $((4 + 4 * $2)) $((8 + 6 * $3)) "$1"
}
k_wait_mark() { e2e_poll 10 "no $1 in cell $2, $3" k_mark_at "$@"; }

# The keypad in the name field and on the board, in the emulator, then the
# game ended from its menu.
k_keypad_scenario() {
    k_start_game
    e2e_wait_for "Kies een mogelijkheid" 15
    k_numlock on
    k_keypad KP_End                      # 1: the set-up
    e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
    k_key n
    e2e_wait_for "Speler 1: Wat is Uw naam?"

    # NumLock on: the keypad types digits.
    k_keypad KP_Left KP_Begin KP_Right   # 4 5 6
    k_wait_line "Speler 1: Wat is Uw naam\? 456( |$)"
    # NumLock off: Home, Delete, Right, Insert, End and Left edit.
    k_numlock off
    k_keypad KP_Home KP_Delete           # the 4 deleted
    k_wait_line "Speler 1: Wat is Uw naam\? 56( |$)"
    k_keypad KP_Right KP_Insert          # a blank before the 6
    k_wait_line "Speler 1: Wat is Uw naam\? 5 6( |$)"
    k_keypad KP_End KP_Left              # back onto the 6
    k_numlock on
    k_keypad KP_Prior                    # 9 over the 6
    k_wait_line "Speler 1: Wat is Uw naam\? 5 9( |$)"
    k_numlock off
    k_keypad KP_Enter
    e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
    k_key n
    e2e_wait_for "Speler 2: Wat is Uw naam?"
    k_numlock on
    k_keypad KP_Home KP_Home             # 7 7
    k_wait_line "Speler 2: Wat is Uw naam\? 77( |$)"
    k_keypad KP_Enter
    e2e_wait_for "Kies het aantal spelronden"
    k_keypad KP_End                      # 1 round
    e2e_wait_for_gone "Kies het aantal spelronden"

    # NumLock off: the keypad's arrows move the frame, its Enter places the
    # mark. The frame starts in the top left cell.
    k_numlock off
    e2e_wait_board "5 9 (X)" 15
    e2e_wait_board "Geef Uw zet"
    k_keypad KP_Right KP_Right KP_Left KP_Down KP_Down KP_Up KP_Enter
    k_wait_mark X 2 2
    e2e_wait_board "77 (O)"
    e2e_wait_board "Geef Uw zet"
    k_keypad KP_Down KP_Enter
    k_wait_mark O 2 1

    # Away from the match and out of the game by the keypad's 9.
    e2e_wait_board "5 9 (X)"
    e2e_wait_board "Geef Uw zet"
    k_key Escape
    e2e_wait_board "Spel afbreken? (J/N)"
    k_key j
    e2e_wait_for "Kies een mogelijkheid"
    k_numlock on
    k_keypad KP_Prior
    e2e_poll 10 "the game did not end" test -s "$E2E_DIR/status"
    [[ $(cat "$E2E_DIR/status") == 0 ]] || e2e_fail "exit status $(cat "$E2E_DIR/status")"

    # The game never asked for the keypad's application mode, and gave the
    # terminal back with the keypad numeric.
    ! grep -q $'\e=' "$E2E_DIR/out.log" || e2e_fail "the game switched the keypad to application mode"
    grep -q $'\e>' "$E2E_DIR/out.log" || e2e_fail "the game never set the keypad numeric"
    echo "ok: $K_EMULATOR, TERM=$(cat "$E2E_DIR/term")"
}
