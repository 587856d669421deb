#!/usr/bin/env bash
# The keypad in real xterm, NumLock on and off: digits and the
# editing keys in the name field, the arrows and Enter on the board
# (keypad_lib.sh).
K_EMULATOR=xterm
source "$(dirname "$0")/keypad_lib.sh"
k_keypad_scenario
