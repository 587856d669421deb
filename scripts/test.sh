#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit tests
# and the end-to-end tests in tmux). Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
