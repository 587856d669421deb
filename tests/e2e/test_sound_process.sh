#!/usr/bin/env bash
# A game linked statically cannot load the SDL module: its first tone
# starts the SDL program beside it as the sound process, which plays what
# the game sends (here into SDL's disk audio driver's file) and ends with
# the game, however the game ends. Skipped for a game on shared libraries,
# which loads the module itself (test_sdl_on_demand.sh).
source "$(dirname "$0")/lib.sh"

sdl_program=$(dirname "$E2E_BINARY")/molvelderskampioentje-sdl
readelf -l "$E2E_BINARY" | grep -q 'Requesting program interpreter' && { echo "SKIP: not linked statically"; exit 77; }
[[ -x $sdl_program ]] || e2e_fail "no SDL program beside the static game"
! readelf -d "$E2E_BINARY" | grep -q NEEDED || e2e_fail "the static game names shared libraries"

# The sound process of the game `pid`, once there is one.
sound_process() { pgrep -P "$1" -f -x "$sdl_program --sound-process" || true; }
no_sound_process() { [[ -z $(sound_process "$1") ]]; }
has_sound_process() { [[ -n $(sound_process "$1") ]]; }
# Bytes other than silence in the disk driver's file (signed 16-bit: 0).
heard() { [[ -s $1 ]] && ! cmp -s -n "$(stat -c %s "$1")" "$1" /dev/zero; }
gone() { ! kill -0 "$1" 2> /dev/null; }

for ending in quit kill; do
    audio=$E2E_DIR/audio-$ending.raw
    e2e_start_shell SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    pid=$(e2e_game_pid)
    # Nothing shared is mapped, and no sound process runs before a tone.
    ! grep -q '\.so' "/proc/$pid/maps" || e2e_fail "the static game maps $(grep '\.so' "/proc/$pid/maps" | head -1)"
    no_sound_process "$pid" || e2e_fail "a sound process before the first tone"
    e2e_send x  # a refused key: the error beep
    e2e_poll 10 "the beep started no sound process" has_sound_process "$pid"
    sound=$(sound_process "$pid")
    e2e_poll 10 "the sound process loaded no SDL" grep -qF libSDL2 "/proc/$sound/maps"
    e2e_poll 10 "the beep did not reach the sound device" heard "$audio"
    # One sound process for the game's life.
    e2e_send x
    sleep 0.3
    [[ $(sound_process "$pid") == "$sound" ]] || e2e_fail "a second tone started another sound process"
    e2e_capture | grep -qF "Kies een mogelijkheid" || e2e_fail "the menu went away after the beeps"
    if [[ $ending == quit ]]; then
        e2e_send 9
        e2e_expect_restored 0
    else
        kill -KILL "$pid"
    fi
    e2e_poll 10 "the sound process outlived the game ($ending)" gone "$sound"
    e2e_stop
done

# Without the SDL program the game still plays, in silence at the tones'
# pace.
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
no_sound_process "$pid" || e2e_fail "a sound process without the SDL program"
e2e_send 9
e2e_expect_restored 0
echo "ok"
