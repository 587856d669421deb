# Helpers for the end-to-end tests: the real binary in a pane of a private
# tmux server (its own socket, no configuration file, no status line), with a
# fixed terminal type and an 80 x 25 window. Source it; $1 of the test is the
# binary. Sourced where tmux is missing, it ends the test with status 77
# (skipped).
set -euo pipefail

# Without tmux there is no terminal to play in: the test is skipped.
command -v tmux > /dev/null || { echo "SKIP: no tmux"; exit 77; }

E2E_BINARY=${1:?usage: $0 path/to/molvelderskampioentje}
E2E_BINARY=$(cd "$(dirname "$E2E_BINARY")" && pwd)/$(basename "$E2E_BINARY")
E2E_SOCKET="mk-e2e-$$-${RANDOM}"
E2E_DIR=$(mktemp -d)
E2E_TERM=${E2E_TERM:-xterm-256color}
# capture-pane gives UTF-8 only to a client that takes it.
export LC_ALL=C.UTF-8

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# Whether the binary is built with AddressSanitizer or ThreadSanitizer
# (their run-time asks for threads and address space of its own).
e2e_sanitized() { grep -qaE '__(asan|tsan)_init' "${1:-$E2E_BINARY}"; }

# Ends the tmux server (and whatever runs in it); a later e2e_start_shell
# starts a new one. It waits for the server to be gone: a client started
# while the old server is still shutting down finds its socket and fails
# ("server exited unexpectedly").
e2e_stop() {
    local server
    server=$(tmux -L "$E2E_SOCKET" -f /dev/null display -p '#{pid}' 2>/dev/null) || server=
    tmux -L "$E2E_SOCKET" -f /dev/null kill-server 2>/dev/null || true
    [[ -n $server ]] || return 0
    local deadline=$((SECONDS + 10))
    # Gone, or a zombie waiting to be reaped.
    while [[ $(ps -o stat= -p "$server" 2>/dev/null) == [^Z]* ]]; do
        ((SECONDS < deadline)) || { echo "FAIL: the tmux server did not end" >&2; exit 1; }
        sleep 0.01
    done
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" -f /dev/null kill-server 2>/dev/null || true
    rm -rf "$E2E_DIR" 2>/dev/null || true
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    echo "---- pane ----" >&2
    e2e_capture >&2 || true
    echo "--------------" >&2
    local shell
    if shell=$(e2e_pane '#{pane_pid}' 2>/dev/null) && [[ -n $shell ]]; then
        ps -o pid,stat,wchan:24,args --ppid "$shell" >&2 || true
    fi
    exit 1
}

# Starts an interactive shell in an 80 x 25 pane (or the given size) with a
# clean environment; extra NAME=value arguments are added to it.
e2e_start_shell() {
    local columns=80 rows=25
    if [[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]]; then
        columns=${1%x*} rows=${1#*x}
        shift
    fi
    # The full screen, whatever screen reader runs on the machine; a test
    # of the reading mode sets the variable again.
    local envs=(PATH="$PATH" HOME="$E2E_DIR" TERM="$E2E_TERM" PS1='$ ' MOLVELDERSKAMPIOENTJE_READING=0 "$@")
    rm -f "$E2E_DIR/modes.before" "$E2E_DIR/modes.after"
    e2e_tmux start-server \; set -g status off \; set -g escape-time 10 \; \
        new-session -d -s e2e -x "$columns" -y "$rows" \
        "env -i $(printf '%q ' "${envs[@]}") bash --norc --noprofile"
    e2e_wait_for '$' 10
}

# Runs the game from the pane's shell; the shell records the terminal modes
# before and after, and the exit status. E2E_GAME_PREFIX, when set, is put
# before the game's path on the command line (a command that runs it under
# limits, say).
e2e_run_game() {
    # The marker is typed in two halves so that only the shell's output, not
    # the echoed command, reads "status=".
    e2e_send_line "ulimit -c 0; stty -g > '$E2E_DIR/modes.before'; ${E2E_GAME_PREFIX:-}'$E2E_BINARY'; echo \"sta\"\"tus=\$?\"; stty -g > '$E2E_DIR/modes.after'"
}

e2e_capture() { e2e_tmux capture-pane -p -t e2e; }
e2e_capture_escapes() { e2e_tmux capture-pane -p -e -t e2e; }
e2e_pane() { e2e_tmux display -p -t e2e "$1"; }
e2e_send() { e2e_tmux send-keys -t e2e "$@"; }
e2e_send_line() { e2e_tmux send-keys -t e2e -l "$1"; e2e_tmux send-keys -t e2e Enter; }

# Waits until the pane shows `text`, polling until `seconds` (default 10)
# have passed.
e2e_wait_for() {
    local text=$1 seconds=${2:-10}
    local deadline=$((SECONDS + seconds))
    while ! e2e_capture | grep -qF -- "$text"; do
        ((SECONDS < deadline)) || e2e_fail "did not see \"$text\" within ${seconds} s"
        sleep 0.05
    done
}

# Waits until the pane no longer shows `text`.
e2e_wait_for_gone() {
    local text=$1 seconds=${2:-10}
    local deadline=$((SECONDS + seconds))
    while e2e_capture | grep -qF -- "$text"; do
        ((SECONDS < deadline)) || e2e_fail "still seeing \"$text\" after ${seconds} s"
        sleep 0.05
    done
}

# The pid of the game running in the pane, once it runs.
e2e_game_pid() {
    local deadline=$((SECONDS + 10)) pid
    while :; do
        pid=$(pgrep -n -P "$(e2e_pane '#{pane_pid}')" -f -x "$E2E_BINARY" || true)
        [[ -n $pid ]] && { echo "$pid"; return; }
        ((SECONDS < deadline)) || e2e_fail "the game did not start"
        sleep 0.05
    done
}

# After the game has ended: its exit status was `status`, the shell is back
# in the pane, the terminal modes are those from before, the cursor shows and
# the game's screen is gone.
e2e_expect_restored() {
    local status=$1
    e2e_wait_for "status=" 10
    e2e_capture | grep -qF "status=$status" ||
        e2e_fail "expected exit status $status"
    local deadline=$((SECONDS + 10))
    while [[ ! -s $E2E_DIR/modes.after ]]; do
        ((SECONDS < deadline)) || e2e_fail "the shell did not come back"
        sleep 0.05
    done
    cmp -s "$E2E_DIR/modes.before" "$E2E_DIR/modes.after" ||
        e2e_fail "terminal modes changed: $(cat "$E2E_DIR/modes.before") -> $(cat "$E2E_DIR/modes.after")"
    [[ $(e2e_pane '#{pane_current_command}') == bash ]] || e2e_fail "the shell is not back"
    [[ $(e2e_pane '#{alternate_on}') == 0 ]] || e2e_fail "still on the alternate screen"
    [[ $(e2e_pane '#{cursor_flag}') == 1 ]] || e2e_fail "the cursor is hidden"
    [[ $(e2e_pane '#{mouse_any_flag}') != 1 ]] || e2e_fail "mouse reporting is still on"
    [[ $(e2e_pane '#{mouse_standard_flag}#{mouse_sgr_flag}') == 00 ]] || e2e_fail "mouse reports are still asked for"
    # The cursor keys back in their normal mode (the game's smkx sets the
    # application mode) and the keypad numeric.
    [[ $(e2e_pane '#{keypad_cursor_flag}#{keypad_flag}') == 00 ]] || e2e_fail "the keypad or cursor keys are left in application mode"
    ! e2e_capture | grep -qE "Kies een mogelijkheid|░" || e2e_fail "the game's screen is still there"
    # Colours are back to the terminal's own: the shell's line has none.
    ! e2e_capture_escapes | grep -q $'\e\[[0-9;]*[34]8;5' || e2e_fail "colours not reset"
}

# ------------------------------------------------------------ the mouse
#
# Mouse reports as a terminal sends them in the SGR form, written into the
# pane's input: `code` is the button code (0 the left button, 2 the right,
# 64 and 65 the wheel, plus 16 for Ctrl), row and column are the terminal's
# (from 1), M a press and m a release.
e2e_mouse() {
    local code=$1 row=$2 column=$3 final=${4:-M}
    # shellcheck disable=SC2046
    e2e_send -H $(printf '\033[<%d;%d;%d%s' "$code" "$column" "$row" "$final" | od -An -tx1)
}
# A left click (press and release) on the terminal's row and column.
e2e_click() { e2e_mouse 0 "$1" "$2" M; e2e_mouse 0 "$1" "$2" m; }
# The terminal row and column (from 1) where `text` first stands in the pane;
# fails when it is not there.
e2e_find() {
    local text=$1 line row=0 prefix
    while IFS= read -r line; do
        row=$((row + 1))
        if [[ $line == *"$text"* ]]; then
            prefix=${line%%"$text"*}
            echo "$row $((${#prefix} + 1))"
            return
        fi
    done < <(e2e_capture)
    e2e_fail "\"$text\" is not on the screen"
}
# A left click on the first character of `text` (plus `offset` columns).
e2e_click_text() {
    local where
    where=$(e2e_find "$1")
    e2e_click "${where% *}" $((${where#* } + ${2:-0}))
}
# Whether the pane's program has asked for mouse reports in the SGR form: 1
# or 0.
e2e_mouse_reporting() {
    local flags
    flags=$(e2e_pane '#{mouse_standard_flag}#{mouse_sgr_flag}')
    [[ $flags == 11 ]] && echo 1 || echo 0
}

# ------------------------------------------------------------ during a match
#
# On the 40-column screen of a match each cell is two terminal columns wide:
# e2e_board keeps every other column, so that the screen reads as the game
# drew it (row r, column c of the game is line r, character c).
e2e_board() { e2e_capture | sed 's/\(.\)./\1/g'; }

# Waits until `command` (a shell function or command and its arguments)
# succeeds, polling until `seconds` have passed; else fails with `what`.
e2e_poll() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || e2e_fail "$what (waited ${seconds} s)"
        sleep 0.02
    done
}

e2e_board_shows() { e2e_board | grep -qF -- "$1"; }
e2e_board_lacks() { ! e2e_board | grep -qF -- "$1"; }
e2e_wait_board() { e2e_poll "${2:-15}" "did not see \"$1\" on the board" e2e_board_shows "$1"; }
e2e_wait_board_gone() { e2e_poll "${2:-15}" "still seeing \"$1\" on the board" e2e_board_lacks "$1"; }

# The text of one row (1..25) of a screen read from standard input, and a
# check that `text` stands at row `row`, column `column` (counted from 1) of
# it, character by character.
e2e_row() { sed -n "${1}p"; }
e2e_text_at() {
    local screen=$1 row=$2 column=$3 text=$4 line
    line=$(e2e_row "$row" <<< "$screen")
    [[ ${line:column-1:${#text}} == "$text" ]]
}
e2e_expect_at() {
    local screen=$1 row=$2 column=$3 text=$4
    e2e_text_at "$screen" "$row" "$column" "$text" ||
        e2e_fail "expected \"$text\" at row $row, column $column; the row reads \"$(e2e_row "$row" <<< "$screen")\""
}

# From the main menu into a one-round match of two persons, Anna (X, moving
# first) and Bob: returns as the match starts, once the set-up is gone.
e2e_start_person_match() {
    e2e_send 1
    e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
    e2e_send n
    e2e_wait_for "Speler 1: Wat is Uw naam?"
    e2e_send -l Anna
    e2e_send Enter
    e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
    e2e_send n
    e2e_wait_for "Speler 2: Wat is Uw naam?"
    e2e_send -l Bob
    e2e_send Enter
    e2e_wait_for "Kies het aantal spelronden"
    e2e_send 1
    e2e_wait_for_gone "Kies het aantal spelronden"
}

# Waits for `name`'s turn, steers the frame from the top-left cell with the
# keys given and waits until the move is taken.
e2e_person_move() {
    local name=$1
    shift
    e2e_wait_board "$name"
    e2e_wait_board "Geef Uw zet"
    local key
    for key in "$@"; do e2e_send "$key"; done
    e2e_wait_board_gone "Geef Uw zet"
}

# The number of marks standing in the centres of the nine cells.
e2e_marks_on_board() {
    local screen row column count=0
    screen=$(e2e_board)
    for row in 8 12 16; do
        for column in 14 20 26; do
            if e2e_text_at "$screen" "$row" "$column" X ||
                e2e_text_at "$screen" "$row" "$column" O; then
                count=$((count + 1))
            fi
        done
    done
    echo "$count"
}
e2e_board_has_marks() { (($(e2e_marks_on_board) >= $1)); }

# From the main menu into a match of 100 rounds of the computer against
# itself at level `level` (default 3, "Experts"); returns once the computer
# has placed its first marks.
e2e_start_computer_match() {
    e2e_send 1
    e2e_wait_for "Speler 1: ............... COMPUTER? (J/N)"
    e2e_send j
    e2e_wait_for "Speler 2: ............... COMPUTER? (J/N)"
    e2e_send j
    e2e_wait_for "Kies het spelniveau"
    e2e_send "${1:-3}"
    e2e_wait_for "Kies het aantal spelronden"
    e2e_send 3
    e2e_wait_board "Niveau: "
    e2e_poll 15 "the computer placed no marks" e2e_board_has_marks 2
}

# After the game has ended during a match: nothing of the game screen is
# left in the pane (on either width).
e2e_expect_match_gone() {
    local screen
    screen=$(e2e_capture)
    if grep -qE "MOLVELDERSKAMPIOENTJE|Ronde|Geef Uw zet|[│┼╔╚░]" <<< "$screen" ||
        e2e_board | grep -qE "MOLVELDERSKAMPIOENTJE|Ronde|Geef Uw zet"; then
        e2e_fail "the match screen is still there"
    fi
}

# The looks of the pane's cells: one line per row, one tab-separated field
# per terminal column, "character foreground background attributes"
# (colours as tmux reports them, "-" for the terminal's own; attributes such
# as "bold" and "reverse", joined with "+"). A blank's foreground does not
# show, so it reads "-". Read a cell with e2e_look_at.
e2e_looks() {
    e2e_tmux capture-pane -p -e -N -t e2e | LC_ALL=C awk '
        function reset() { fg = "-"; bg = "-"; bold = 0; dim = 0; ital = 0; under = 0; blink = 0; rev = 0 }
        function sgr(params,   n, p, i, code) {
            n = split(params, p, ";")
            if (n == 0) { reset(); return }
            for (i = 1; i <= n; i++) {
                code = p[i] + 0
                if (p[i] == "" || code == 0) reset()
                else if (code == 1) bold = 1
                else if (code == 2) dim = 1
                else if (code == 3) ital = 1
                else if (code == 4) under = 1
                else if (code == 5) blink = 1
                else if (code == 7) rev = 1
                else if (code == 22) { bold = 0; dim = 0 }
                else if (code == 23) ital = 0
                else if (code == 24) under = 0
                else if (code == 25) blink = 0
                else if (code == 27) rev = 0
                else if (code >= 30 && code <= 37) fg = code - 30
                else if (code >= 90 && code <= 97) fg = code - 90 + 8
                else if (code == 39) fg = "-"
                else if (code >= 40 && code <= 47) bg = code - 40
                else if (code >= 100 && code <= 107) bg = code - 100 + 8
                else if (code == 49) bg = "-"
                else if ((code == 38 || code == 48) && p[i + 1] == 5) {
                    if (code == 38) fg = p[i + 2]; else bg = p[i + 2]
                    i += 2
                }
            }
        }
        function attrs(   a) {
            a = ""
            if (bold) a = a "+bold"
            if (dim) a = a "+dim"
            if (ital) a = a "+italic"
            if (under) a = a "+underline"
            if (blink) a = a "+blink"
            if (rev) a = a "+reverse"
            return a == "" ? "-" : substr(a, 2)
        }
        BEGIN { reset(); for (i = 128; i < 192; i++) cont[sprintf("%c", i)] = 1 }
        {
            out = ""; cell = ""; i = 1; n = length($0)
            while (i <= n) {
                c = substr($0, i, 1)
                if (c == "\033" && substr($0, i + 1, 1) == "[") {
                    j = i + 2
                    while (j <= n && substr($0, j, 1) !~ /[@-~]/) j++
                    if (substr($0, j, 1) == "m") sgr(substr($0, i + 2, j - i - 2))
                    i = j + 1
                    continue
                }
                if (c in cont) { sub(/ [^ ]* [^ ]* [^ ]*$/, "", cell); cell = cell c; }
                else { if (cell != "") out = out (out == "" ? "" : "\t") cell; cell = c }
                cell = cell " " (c == " " ? "-" : fg) " " bg " " attrs()
                i++
            }
            if (cell != "") out = out (out == "" ? "" : "\t") cell
            print out
        }'
}
# The look of row `row`, terminal column `column` in a screen from e2e_looks.
e2e_look_at() { awk -F'\t' -v r="$2" -v c="$3" 'NR == r { print $c }' <<< "$1"; }
