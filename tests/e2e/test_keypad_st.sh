#!/usr/bin/env bash
# The keypad in real st (Debian's stterm), NumLock on and off: digits and the
# editing keys in the name field, the arrows and Enter on the board
# (keypad_lib.sh).
K_EMULATOR=st
source "$(dirname "$0")/keypad_lib.sh"
k_keypad_scenario
