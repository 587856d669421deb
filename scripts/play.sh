#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh
cmake -S . -B build > /dev/null
cmake --build build -j"$(nproc)" --target molvelderskampioentje
exec ./build/molvelderskampioentje
