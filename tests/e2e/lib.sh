# Helpers for the end-to-end tests: the real binary in a pane of a private
# tmux server (its own socket, no configuration file, no status line), with a
# fixed terminal type and an 80 x 25 window. Source it; $1 of the test is the
# binary.
set -euo pipefail

E2E_BINARY=${1:?usage: $0 path/to/molvelderskampioentje}
E2E_BINARY=$(cd "$(dirname "$E2E_BINARY")" && pwd)/$(basename "$E2E_BINARY")
E2E_SOCKET="mk-e2e-$$-${RANDOM}"
E2E_DIR=$(mktemp -d)
E2E_TERM=${E2E_TERM:-xterm-256color}
# capture-pane gives UTF-8 only to a client that takes it.
export LC_ALL=C.UTF-8

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# Ends the tmux server (and whatever runs in it); a later e2e_start_shell
# starts a new one.
e2e_stop() { tmux -L "$E2E_SOCKET" -f /dev/null kill-server 2>/dev/null || true; }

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
    local envs=(PATH="$PATH" HOME="$E2E_DIR" TERM="$E2E_TERM" PS1='$ ' "$@")
    rm -f "$E2E_DIR/modes.before" "$E2E_DIR/modes.after"
    e2e_tmux start-server \; set -g status off \; set -g escape-time 10 \; \
        new-session -d -s e2e -x "$columns" -y "$rows" \
        "env -i $(printf '%q ' "${envs[@]}") bash --norc --noprofile"
    e2e_wait_for '$' 10
}

# Runs the game from the pane's shell; the shell records the terminal modes
# before and after, and the exit status.
e2e_run_game() {
    # The marker is typed in two halves so that only the shell's output, not
    # the echoed command, reads "status=".
    e2e_send_line "ulimit -c 0; stty -g > '$E2E_DIR/modes.before'; '$E2E_BINARY'; echo \"sta\"\"tus=\$?\"; stty -g > '$E2E_DIR/modes.after'"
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
    ! e2e_capture | grep -qE "Kies een mogelijkheid|░" || e2e_fail "the game's screen is still there"
    # Colours are back to the terminal's own: the shell's line has none.
    ! e2e_capture_escapes | grep -q $'\e\[[0-9;]*[34]8;5' || e2e_fail "colours not reset"
}
