#!/usr/bin/env bash
# Without a sound device (an audio driver SDL does not have; ALSA with a
# device that does not exist), or without a thread for the tone player (the
# user's process limit reached, too little address space), the game starts as quickly as ever, plays a
# round at the pace of its tones, lets nothing of the sound library onto the
# screen and ends cleanly.
source "$(dirname "$0")/lib.sh"

# The pane's text without the shell's command line (which names paths).
no_sound_library_text() {
    local when=$1
    if e2e_capture | grep -vF "modes.before" | grep -qE "ALSA|SDL|snd_|[Aa]udio|PCM|[Rr]esource|[Uu]navailable"; then
        e2e_fail "$what, $when: the sound library wrote on the screen"
    fi
}

frame_top_right() { e2e_text_at "$(e2e_board)" 7 24 "╔"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

play_round_without_sound() {
    local started
    started=$(now_ms)
    e2e_run_game
    e2e_wait_for "Kies een mogelijkheid"
    local startup=$(($(now_ms) - started))
    ((startup < 3000)) || e2e_fail "$what: the main menu took $startup ms"
    # What the game itself takes of address space before any sound (the
    # sound's module is loaded at the first tone).
    if [[ -z ${own_kb:-} ]]; then
        own_kb=$(awk '/^VmPeak:/ { print $2 }' "/proc/$(e2e_game_pid)/status")
    fi
    no_sound_library_text "at the main menu"
    e2e_start_person_match
    e2e_person_move "Anna (X)" Enter               # top left
    no_sound_library_text "during the match"
    e2e_person_move "Bob (O)" Down Enter           # middle left
    e2e_person_move "Anna (X)" Right Enter         # top middle
    e2e_person_move "Bob (O)" Down Right Enter     # centre
    # The winning move: Enter is read within a blink (3 ticks of 1/18.2 s),
    # a second's pause follows the mark, then the fanfare (20 tones of 2
    # ticks, queued at once) sounds while the line flashes 20 times for 2
    # ticks: about 3.4 s in all. Tones that held the game up would add
    # their 2.4 s.
    e2e_wait_board "Anna (X)"
    e2e_wait_board "Geef Uw zet"
    e2e_send Right Right
    e2e_poll 5 "$what: the frame did not reach the top-right cell" frame_top_right
    local moved
    moved=$(now_ms)
    e2e_send Enter
    e2e_wait_board "Druk op een toets" 20
    local took=$(($(now_ms) - moved))
    ((took >= 3000 && took <= 5000)) ||
        e2e_fail "$what: from the winning move to the key prompt took $took ms, not about 3300"
    e2e_board | grep -qF "heeft gewonnen!" || e2e_fail "$what: no winner announced"
    echo "$what: main menu after $startup ms, winning move to key prompt $took ms"
    no_sound_library_text "after the fanfare"
    e2e_send x
    e2e_wait_board "Uitslag na 1 ronde:"
    e2e_send x
    e2e_wait_for "Kies een mogelijkheid"
    e2e_send 9
    e2e_expect_restored 0
    no_sound_library_text "after the end"
}

what="SDL_AUDIODRIVER=nosuchdriver"
e2e_start_shell SDL_AUDIODRIVER=nosuchdriver
play_round_without_sound

what="SDL_AUDIODRIVER=alsa AUDIODEV=nosuchdevice"
e2e_stop
e2e_start_shell SDL_AUDIODRIVER=alsa AUDIODEV=nosuchdevice
play_round_without_sound

# No thread can be made: the process limit of the user is reached (for root,
# who is not held to it, the game runs as nobody). The tone player's thread,
# SDL's and ALSA's all fail to start.
what="RLIMIT_NPROC reached"
# A sanitizer's leak check at the end needs a thread of its own, which is
# not to be had here: it is left out (and nothing else of the sanitizers).
limit="prlimit --nproc=1 -- "
e2e_sanitized && limit="env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 $limit"
if ((EUID == 0)); then
    id nobody > /dev/null 2>&1 || { echo "SKIP: no user nobody"; exit 77; }
    E2E_GAME_PREFIX="setpriv --reuid=nobody --regid=nogroup --clear-groups $limit"
else
    E2E_GAME_PREFIX=$limit
fi
e2e_stop
e2e_start_shell
play_round_without_sound

# Too little address space for the SDL module's libraries and a thread's
# stack: what the game took at the main menu above (measured, as it depends
# on how the program is linked) and 4 MB more, where a thread's stack takes
# 8. A sanitizer's shadow memory alone needs far more: under one this part
# is left out.
if e2e_sanitized; then
    echo "RLIMIT_AS: left out, the program is built with a sanitizer"
else
    limit_bytes=$(((own_kb + 4096) * 1024))
    what="RLIMIT_AS of $((limit_bytes / 1000000)) MB"
    E2E_GAME_PREFIX="prlimit --as=$limit_bytes -- "
    e2e_stop
    e2e_start_shell
    play_round_without_sound
fi
echo "ok"
