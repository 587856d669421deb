#!/usr/bin/env bash
# The whole suite under ThreadSanitizer, built in build-tsan/ (or $1): the
# unit tests, the sound's threads, the game end to end in the terminal and
# in the window. Every report (a data race, a lock-order inversion, a mutex
# misused) is written to <build>/tsan-reports/ and fails the run, also from
# a program whose exit status no test looks at; a program with a report
# also ends with status 66, which fails its test. The web page's tests
# (label web) are left out: they run a browser on the WebAssembly build,
# which holds no native code of ours. tests/tsan.supp holds the
# suppressions, for the system's libraries only, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}
cmake -S . -B "$build" -DMK_TSAN=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$build" -j"$(nproc)"
reports=$(cd "$build" && pwd)/tsan-reports
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp log_path=$reports/report second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" -LE web) || status=$?
if compgen -G "$reports/report.*" > /dev/null; then
    echo "== ThreadSanitizer's reports"
    cat "$reports"/report.*
    status=1
fi
exit "$status"
