#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, unless they
# are there already: as root directly, otherwise through sudo. Further
# packages may be named as arguments (CI adds clang for the fuzzers).
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libsdl2-dev libx11-dev libxi-dev libgtest-dev libbenchmark-dev tmux zlib1g-dev console-data
          xvfb xdotool x11-utils desktop-file-utils appstream dpkg-dev lintian "$@")
# python3 drives the game on pseudo-terminals (the stalled-output test and
# scripts/ratios.sh).
packages+=(python3)
# The keypad in real terminal emulators (tests/e2e/test_keypad_*.sh); the
# X tools xset and xmodmap come with x11-xserver-utils.
packages+=(xterm rxvt-unicode stterm x11-xserver-utils)
# The web page: its compiler, rsvg-convert for the served copy's icons, and
# the browsers and node that test it. A node from elsewhere brings its own
# npm; Debian's npm comes with Debian's node.
packages+=(emscripten librsvg2-bin brotli chromium firefox-esr)
# The page with a screen reader (tests/web/orca_test.sh): Orca, the
# accessibility bus and a private D-Bus session.
packages+=(orca at-spi2-core dbus-daemon procps)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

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
