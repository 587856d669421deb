#!/usr/bin/env bash
# SDL (and X11 with it) is mapped only when it is used: not for --version,
# --help, a wrong option or a start without a terminal, not for the
# terminal's first screen; a refused key's beep loads the SDL module. A
# program without its module still plays in the terminal, in silence. A
# game linked statically loads no library at all, and its beep loads the
# module in its sound process (test_sound_process.sh tells more).
source "$(dirname "$0")/lib.sh"

sdl_objects='libSDL2|libX11|libXi|libasound|molvelderskampioentje-sdl'

# What the dynamic loader loads for the given arguments (standard input
# empty, not a terminal).
loaded_for() {
    LD_DEBUG=libs "$E2E_BINARY" "$@" < /dev/null 2>&1 > /dev/null | grep -F 'calling init:' || true
}
static=
readelf -l "$E2E_BINARY" | grep -q 'Requesting program interpreter' || static=1
if [[ -n $static ]]; then
    ! readelf -d "$E2E_BINARY" | grep -q NEEDED || e2e_fail "the static game names shared libraries"
else
    for args in --version --help --no-such-option ""; do
        # shellcheck disable=SC2086
        loaded=$(loaded_for $args)
        grep -q 'libc\.so' <<< "$loaded" || e2e_fail "LD_DEBUG showed nothing for \"$args\""
        ! grep -qE "$sdl_objects" <<< "$loaded" ||
            e2e_fail "\"$args\" loaded $(grep -E "$sdl_objects" <<< "$loaded" | head -3)"
    done
fi

mapped_sdl() { grep -cE "$sdl_objects" "/proc/$1/maps" || true; }
module_mapped_in() { grep -qF "molvelderskampioentje-sdl.so" "/proc/$1/maps" && grep -qF libSDL2 "/proc/$1/maps"; }
# In the game itself, or for a static game in its sound process only.
module_mapped() {
    if [[ -z $static ]]; then
        module_mapped_in "$1"
        return
    fi
    local sound
    (($(mapped_sdl "$1") == 0)) || e2e_fail "the static game mapped SDL itself"
    sound=$(pgrep -P "$1" -f -- "--sound-process") || return 1
    module_mapped_in "$sound"
}

e2e_start_shell SDL_AUDIODRIVER=dummy
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
(($(mapped_sdl "$pid") == 0)) || e2e_fail "the main menu maps SDL: $(grep -E "$sdl_objects" "/proc/$pid/maps" | head -3)"
e2e_send x
e2e_poll 10 "the beep did not load the SDL module" module_mapped "$pid"
e2e_send 9
e2e_expect_restored 0
e2e_stop

# The program alone, without its module beside it or where it is installed.
alone=$E2E_DIR/alone/molvelderskampioentje
mkdir -p "${alone%/*}"
cp "$E2E_BINARY" "$alone"
E2E_BINARY=$alone
e2e_start_shell SDL_AUDIODRIVER=dummy
e2e_run_game
e2e_wait_for "Kies een mogelijkheid"
pid=$(e2e_game_pid)
e2e_send x x
sleep 0.3
e2e_capture | grep -qF "Kies een mogelijkheid" || e2e_fail "the menu went away after the beeps"
(($(mapped_sdl "$pid") == 0)) || e2e_fail "without its module the game mapped SDL"
e2e_send 9
e2e_expect_restored 0
echo "ok"
