#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit tests
# and the end-to-end tests in tmux, then the web page in headless chromium
# and with a screen reader).
# Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")

# The web page: its own emscripten build in build-web/, tested in chromium,
# then with the Orca screen reader (skipped, 77, where Orca cannot be had).
scripts/build-web.sh
tests/web/run_page_test.sh
tests/web/orca_test.sh || [[ $? == 77 ]]
