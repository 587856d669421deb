#!/usr/bin/env bash
# Installs what building and playing need (none of the test tools), builds
# the game and starts it; its arguments go to the game:
#
#   ./scripts/play.sh              # in this terminal
#   ./scripts/play.sh --window     # in a window of its own
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh --play
# A first build here leaves out the tests (GoogleTest is not installed for
# playing); a build tree that scripts/test.sh made keeps its tests.
if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build > /dev/null
else
    cmake -S . -B build -DBUILD_TESTING=OFF > /dev/null
fi
cmake --build build -j"$(nproc)" --target molvelderskampioentje
exec ./build/molvelderskampioentje "$@"
