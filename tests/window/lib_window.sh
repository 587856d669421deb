# Helpers for the window's end-to-end tests: a private Xvfb server, the game
# started on it with --window, keys typed with xdotool and the window's
# pixels compared with the renderer's own drawing (mk_screen_probe). Source
# it; $1 of the test is the game, $2 the probe. Exits 77 (skipped) when
# Xvfb or xdotool is missing or the server does not start.
set -euo pipefail

W_GAME=${1:?usage: $0 path/to/molvelderskampioentje path/to/mk_screen_probe}
W_PROBE=${2:?usage: $0 path/to/molvelderskampioentje path/to/mk_screen_probe}
W_DIR=$(mktemp -d)
W_XVFB=
W_PID=
W_WINDOW=

w_cleanup() {
    [[ -n $W_PID ]] && kill "$W_PID" 2>/dev/null || true
    [[ -n $W_XVFB ]] && kill "$W_XVFB" 2>/dev/null || true
    rm -rf "$W_DIR"
}
trap w_cleanup EXIT

w_skip() { echo "SKIP: $*"; exit 77; }
w_fail() {
    echo "FAIL: $*" >&2
    if [[ -n $W_WINDOW ]] && "$W_PROBE" png "$W_WINDOW" "$W_DIR/failed.png" 2>/dev/null; then
        cp "$W_DIR/failed.png" "${TMPDIR:-/tmp}/mk-window-failed-$$.png" &&
            echo "the window as it was: ${TMPDIR:-/tmp}/mk-window-failed-$$.png" >&2
    fi
    [[ -s $W_DIR/game.err ]] && { echo "---- game's standard error ----" >&2; cat "$W_DIR/game.err" >&2; }
    exit 1
}

# A server of its own on a free display number; 1600 x 1000 (or the size
# given, WxH) holds the window at scale 2.
w_start_x() {
    local size=${1:-1600x1000}
    command -v Xvfb > /dev/null || w_skip "no Xvfb (Debian package xvfb)"
    command -v xdotool > /dev/null || w_skip "no xdotool"
    local n
    for n in $(seq 90 140); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset > "$W_DIR/xvfb.log" 2>&1 &
        W_XVFB=$!
        export DISPLAY=":$n"
        local deadline=$((SECONDS + 10))
        while ((SECONDS < deadline)); do
            kill -0 "$W_XVFB" 2>/dev/null || break
            xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
            sleep 0.05
        done
        kill "$W_XVFB" 2>/dev/null || true
        W_XVFB=
    done
    w_skip "Xvfb did not start"
}

# Starts the game in a window (extra arguments: NAME=value for its
# environment) and waits for the window to be there and have the keyboard.
w_start_game() {
    # With job control on, the background game does not start with SIGINT
    # ignored, so Ctrl+C reaches it as from a terminal.
    set -m
    env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$@" "$W_GAME" --window > "$W_DIR/game.out" 2> "$W_DIR/game.err" &
    W_PID=$!
    set +m
    local deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
        W_WINDOW=$(xdotool search --pid "$W_PID" --name '^MOLVELDERSKAMPIOENTJE$' 2>/dev/null | head -1) || true
        if [[ -n $W_WINDOW ]]; then
            xdotool windowfocus --sync "$W_WINDOW" 2>/dev/null || true
            # A game linked statically has handed the session to its SDL
            # program, in the same process.
            if ! readelf -l "$W_GAME" | grep -q 'Requesting program interpreter'; then
                [[ $(readlink "/proc/$W_PID/exe") == "$(dirname "$(readlink -f "$W_GAME")")/molvelderskampioentje-sdl" ]] ||
                    w_fail "the window is not the SDL program's: $(readlink "/proc/$W_PID/exe")"
            fi
            return 0
        fi
        kill -0 "$W_PID" 2>/dev/null || w_fail "the game ended before its window showed"
        sleep 0.05
    done
    w_fail "no window titled MOLVELDERSKAMPIOENTJE"
}

# w_expect WIDTH ROW COLUMN FG BG TEXT [seconds]: waits until the window
# shows TEXT there in those colours.
w_expect() {
    local width=$1 row=$2 column=$3 fg=$4 bg=$5 text=$6 seconds=${7:-15}
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        "$W_PROBE" expect "$W_WINDOW" "$width" "$row" "$column" "$fg" "$bg" "$text" && return 0
        sleep 0.1
    done
    w_fail "did not see \"$text\" at row $row, column $column in $fg on $bg (width $width)"
}

w_key() { xdotool key --clearmodifiers --delay 30 "$@"; }

# w_point WIDTH ROW COLUMN [first|middle|last]: the place in the window of
# that pixel of the cell, "X Y".
w_point() {
    "$W_PROBE" point "$W_WINDOW" "$@" || w_fail "cannot place cell $2, $3 on the window"
}
# w_click WIDTH ROW COLUMN [first|middle|last] [BUTTON]: the pointer to that
# cell, then a click of BUTTON (1, the left, by default) through XTEST.
w_click() {
    local place
    place=$(w_point "$1" "$2" "$3" "${4:-middle}")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$W_WINDOW" $place click "${5:-1}"
}
w_type() { xdotool type --delay 30 "$1"; }

# Waits for the game to end and checks its status.
w_expect_status() {
    local want=$1 status=0 deadline=$((SECONDS + 15))
    while kill -0 "$W_PID" 2>/dev/null; do
        ((SECONDS < deadline)) || w_fail "the game did not end"
        sleep 0.05
    done
    wait "$W_PID" || status=$?
    W_PID=
    [[ $status == "$want" ]] || w_fail "exit status $status, expected $want"
}
