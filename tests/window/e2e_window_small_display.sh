#!/usr/bin/env bash
# On a 640 x 480 display, smaller than the screen's 720 x 400 at scale 1, the
# window opens at a size that fits, on the display, and shows the whole
# screen made smaller: its first and last rows, the menu, a click on a
# menu line. Resized to any size, narrow, low or small, the whole screen
# still shows.
source "$(dirname "$0")/lib_window.sh"

# The window's place and size: "X Y WIDTH HEIGHT".
geometry() {
    xdotool getwindowgeometry --shell "$W_WINDOW" |
        awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print x, y, w, h}'
}

# The whole screen shows at the window's size: the shaded top and bottom
# rows at both ends, and the menu's prompt.
whole_screen() {
    w_expect 80 1 1 15 2 "░░░░"
    w_expect 80 1 76 15 2 "░░░░"
    w_expect 80 24 1 15 2 "░░░░"
    w_expect 80 20 30 15 4 "Kies een mogelijkheid"
}

w_start_x 640x480
w_start_game
read -r x y width height <<< "$(geometry)"
((x >= 0 && y >= 0 && x + width <= 640 && y + height <= 480)) ||
    w_fail "the window ($width x $height at $x, $y) does not fit on the 640 x 480 display"
((width == 640 && height == 355)) || w_fail "the window opened at $width x $height, not 640 x 355"
whole_screen
echo "opened at $width x $height at $x, $y"

# A click on "2. Instrukties" on the smaller screen, Escape back.
w_click 80 16 30
w_expect 80 3 5 15 3 " INSTRUKTIES MOLVELDERSKAMPIOENTJE"
w_key Escape
w_expect 80 20 30 15 4 "Kies een mogelijkheid"

for size in "400 300" "200 400" "300 120" "640 480"; do
    # On the display whole, for the probe to read it.
    xdotool windowmove --sync "$W_WINDOW" 0 0
    # shellcheck disable=SC2086
    xdotool windowsize --sync "$W_WINDOW" $size
    whole_screen
done
w_key 9
w_expect_status 0
echo "ok"
