#!/usr/bin/env bash
# What the game maps and holds: the executable's size and the libraries it
# names (DT_NEEDED), then, in a pane of a private tmux server, the shared
# objects mapped and the resident memory at the main menu, and again after a
# key the menu refuses (its beep is the first tone). The sound goes to
# SDL's null device (SDL_AUDIODRIVER=dummy; MEASURE_AUDIO names another).
# A game linked statically maps none; its sound process (the SDL program,
# started at the first tone) is reported beside it.
# Usage: scripts/measure_libraries.sh [build directory]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
binary=$build/molvelderskampioentje
audio=${MEASURE_AUDIO:-dummy}
command -v tmux > /dev/null || { echo "measure: no tmux" >&2; exit 77; }
socket="mk-libs-$$-$RANDOM"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2> /dev/null || true' EXIT
export LC_ALL=C.UTF-8

echo "executable: $(stat -c %s "$binary") bytes"
echo "DT_NEEDED: $(readelf -d "$binary" | grep -c NEEDED) ($(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' '))"

wait_for() { # text seconds
    local deadline=$((SECONDS + $2))
    until tm capture-pane -p -t m | grep -qF -- "$1"; do
        ((SECONDS < deadline)) || { echo "measure: \"$1\" did not appear" >&2; exit 1; }
        sleep 0.02
    done
}
mapped() { # the shared objects mapped by process $1, one a line
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u
}
report_of() { # when, pid
    local objects rss
    objects=$(mapped "$2")
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$2/status")
    echo "$1: $(grep -c . <<< "$objects" || true) shared objects mapped, RSS $rss kB; SDL: $(grep -cE 'libSDL2|molvelderskampioentje-sdl' <<< "$objects" || true)"
}
report() { # when
    local sound
    report_of "$1" "$pid"
    sound=$(pgrep -P "$pid" -f -- --sound-process || true)
    [[ -z $sound ]] || report_of "$1, its sound process" "$sound"
}

tm start-server \; set -g status off \; new-session -d -s m -x 80 -y 25 \
    "exec env TERM=xterm-256color SDL_AUDIODRIVER='$audio' '$binary'"
pid=$(tm display -p -t m '#{pane_pid}')
wait_for "Kies een mogelijkheid" 10
sleep 0.5
report "main menu"
tm send-keys -t m x
sleep 1
report "after a refused key (a beep)"
tm send-keys -t m 9
