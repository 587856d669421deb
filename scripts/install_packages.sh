#!/usr/bin/env bash
# Installs the Debian packages the game needs, unless they are there
# already: as root directly, otherwise through sudo.
#
#   scripts/install_packages.sh [--play] [PACKAGE...]
#
# With --play only what building and playing need (scripts/play.sh);
# otherwise also everything the tests need (scripts/test.sh). Further
# packages may be named as arguments (CI adds clang for the fuzzers).
set -euo pipefail

play_only=0
if [[ ${1:-} == --play ]]; then
    play_only=1
    shift
fi

# To build the game and play it: the compiler, CMake, the terminal's and
# the window's libraries, and the console font built into the window. The
# game is linked statically: libc6-dev's libc.a, libncurses-dev's
# libtinfo.a.
play_packages=(g++ libc6-dev cmake make pkg-config libncurses-dev libsdl2-dev libx11-dev libxi-dev zlib1g-dev
               console-data)

# To test it, on top of those. Add a test's tools here, one line each.
packages=(libgtest-dev libbenchmark-dev tmux xvfb xdotool x11-utils desktop-file-utils appstream dpkg-dev lintian)
# python3 drives the game on pseudo-terminals (the stalled-output test and
# scripts/ratios.sh).
packages+=(python3)
# What software centres make of the metainfo (tests/compose_check.sh).
packages+=(appstream-compose)
# The keypad in real terminal emulators (tests/e2e/test_keypad_*.sh); the
# X tools xset and xmodmap come with x11-xserver-utils.
packages+=(xterm rxvt-unicode stterm x11-xserver-utils)
# The web page: its compiler, rsvg-convert for the served copy's icons, and
# the browsers and node that test it. A node from elsewhere brings its own
# npm; Debian's npm comes with Debian's node.
packages+=(emscripten librsvg2-bin brotli chromium firefox-esr)
# The page in WebKit (tests/web/webkit_test.py): WebKitGTK's WebDriver and
# its MiniBrowser, driven by Selenium.
packages+=(webkit2gtk-driver python3-selenium)
# The page with a screen reader (tests/web/orca_test.sh): Orca, the
# accessibility bus and a private D-Bus session.
packages+=(orca at-spi2-core dbus-daemon procps)
# The terminal game with Orca (tests/e2e/orca_terminal.sh): VTE terminals.
packages+=(xfce4-terminal gnome-terminal)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

if ((play_only)); then
    packages=("${play_packages[@]}" "$@")
else
    packages=("${play_packages[@]}" "${packages[@]}" "$@")
fi

if ! command -v dpkg-query > /dev/null; then
    echo "install_packages: no dpkg here; make sure these are installed: ${packages[*]}" >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2> /dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) == 0 ]]; then
    as_root=()
elif command -v sudo > /dev/null; then
    as_root=(sudo)
else
    echo "install_packages: missing ${missing[*]}, and neither root nor sudo to install them" >&2
    exit 1
fi
echo "install_packages: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
