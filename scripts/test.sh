#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit
# tests, the end-to-end tests in tmux, and the web page (ctest builds it
# with scripts/build_web.sh and plays it in headless chromium and Firefox
# ESR, and with the Orca screen reader). Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh
cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")
