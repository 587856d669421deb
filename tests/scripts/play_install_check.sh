#!/usr/bin/env bash
# scripts/play.sh with stand-ins for the package tools and CMake: it asks
# for what building and playing need and none of the test tools, as root
# and through sudo, and hands its arguments to the game.
#
#   play_install_check.sh SOURCE-DIRECTORY
set -euo pipefail
src=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree=$tmp/tree
mkdir -p "$tree/scripts" "$tmp/bin"
cp "$src/scripts/play.sh" "$src/scripts/install_packages.sh" "$tree/scripts/"

# Nothing is installed; apt-get and sudo note what they were asked.
cat > "$tmp/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat > "$tmp/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$MK_STUB_LOG"
STUB
cat > "$tmp/bin/sudo" <<'STUB'
#!/bin/sh
echo "sudo" >> "$MK_STUB_LOG"
exec "$@"
STUB
cat > "$tmp/bin/id" <<'STUB'
#!/bin/sh
echo "${MK_STUB_UID:-0}"
STUB
# CMake: the build leaves a game that says what it was started with.
cat > "$tmp/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >> "$MK_STUB_LOG"
if [ "$1" = --build ]; then
    mkdir -p build
    printf '#!/bin/sh\necho "game: $*"\n' > build/molvelderskampioentje
    chmod +x build/molvelderskampioentje
fi
STUB
chmod +x "$tmp/bin"/*

# The tools of the tests, the web page and the packaging, none of which
# playing needs.
test_tools=(libgtest-dev libbenchmark-dev tmux xvfb xdotool x11-utils desktop-file-utils appstream dpkg-dev
            lintian python3 xterm rxvt-unicode stterm x11-xserver-utils emscripten librsvg2-bin chromium
            firefox-esr orca at-spi2-core dbus-daemon nodejs npm)
build_tools=(g++ libc6-dev cmake make pkg-config libncurses-dev libsdl2-dev libx11-dev libxi-dev zlib1g-dev console-data)

for uid in 0 1000; do
    log=$tmp/log.$uid
    : > "$log"
    out=$(cd "$tree" && MK_STUB_LOG=$log MK_STUB_UID=$uid PATH="$tmp/bin:$PATH" \
          bash scripts/play.sh --window 2> "$tmp/err") || fail "play.sh failed: $(cat "$tmp/err")"
    asked=$(sed -n 's/^apt-get .*install -y -q //p' "$log")
    [[ -n $asked ]] || fail "uid $uid: nothing installed: $(cat "$log")"
    for tool in "${test_tools[@]}"; do
        grep -qw -- "$tool" <<< "$asked" && fail "uid $uid: play.sh asks for the test tool $tool: $asked"
    done
    for tool in "${build_tools[@]}"; do
        grep -qw -- "$tool" <<< "$asked" || fail "uid $uid: play.sh does not ask for $tool: $asked"
    done
    if ((uid == 0)); then
        grep -q '^sudo' "$log" && fail "as root, sudo was used"
    else
        grep -q '^sudo' "$log" || fail "as a user, sudo was not used"
    fi
    [[ $out == "game: --window" ]] || fail "the game was started with '${out#game: }', not --window"
    # A first build leaves the tests out, as GoogleTest is not there.
    grep -q '^cmake -S \. -B build -DBUILD_TESTING=OFF' "$log" || fail "the first configure keeps the tests: $(cat "$log")"
    rm -rf "$tree/build"
    echo "ok: uid $uid: play.sh asks for ${asked}"
done

# scripts/test.sh's list has every test tool.
: > "$tmp/log.all"
(cd "$tree" && MK_STUB_LOG=$tmp/log.all PATH="$tmp/bin:$PATH" bash scripts/install_packages.sh 2> /dev/null)
all=$(sed -n 's/^apt-get .*install -y -q //p' "$tmp/log.all")
for tool in "${test_tools[@]}" "${build_tools[@]}"; do
    case $tool in nodejs | npm) continue ;; esac # only where there is no node
    grep -qw -- "$tool" <<< "$all" || fail "the full list lacks $tool: $all"
done
echo "ok: the full list has the test tools too"

# The game configures without GoogleTest and Google Benchmark when the
# tests are left out.
cmake -S "$src" -B "$tmp/configure" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON > "$tmp/configure.log" 2>&1 ||
    fail "the game does not configure without the tests: $(tail -n 20 "$tmp/configure.log")"
echo "ok: configures without GoogleTest"
