#!/usr/bin/env bash
# A window needs the SDL module. Without it (the program copied alone), or
# with a library there that is not this version's module, --window says so
# in one Dutch line and ends with status 1, before any window shows. A
# program linked statically hands the window to the SDL program beside it:
# without that program it says so in the same line.
source "$(dirname "$0")/lib_window.sh"

w_start_x
mkdir -p "$W_DIR/alone"
cp "$W_GAME" "$W_DIR/alone/molvelderskampioentje"

expect_refused() { # what, and the text the reason must hold
    local status=0 lines
    env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 10 "$W_DIR/alone/molvelderskampioentje" --window \
        > "$W_DIR/out" 2> "$W_DIR/err" < /dev/null || status=$?
    [[ $status == 1 ]] || w_fail "$1: status $status, expected 1"
    [[ ! -s $W_DIR/out ]] || w_fail "$1: the game wrote on standard output"
    lines=$(wc -l < "$W_DIR/err")
    [[ $lines == 1 ]] || w_fail "$1: $lines lines on standard error: $(cat "$W_DIR/err")"
    grep -q '^molvelderskampioentje: het venster kan niet worden geopend: SDL2 kan niet worden geladen (.*'"$2"'.*)$' \
        "$W_DIR/err" || w_fail "$1: the line reads: $(cat "$W_DIR/err")"
    ! xdotool search --name '^MOLVELDERSKAMPIOENTJE$' > /dev/null 2>&1 || w_fail "$1: a window showed"
}

sdl_program=$(dirname "$W_GAME")/molvelderskampioentje-sdl
linked=$W_GAME
if [[ -x $sdl_program ]]; then
    expect_refused "without the SDL program" "/molvelderskampioentje-sdl: het bestand bestaat niet"
    cp "$sdl_program" "$W_DIR/alone/"
    linked=$sdl_program
fi
expect_refused "without the module" "molvelderskampioentje-sdl.so"
# A shared library that lacks this version's entry point.
other=$(ldd "$linked" | awk '$1 ~ /^libgcc_s/ { print $3 }')
[[ -f $other ]] || w_fail "no libgcc_s beside the game to stand in for the module"
ln -s "$other" "$W_DIR/alone/molvelderskampioentje-sdl.so"
expect_refused "with another library in the module's place" "undefined symbol"
echo "ok"
