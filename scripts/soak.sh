#!/usr/bin/env bash
# Long soak on the headless console: at least 10,000 matches over every
# pairing, in colour and in monochrome, with several seeds in parallel.
#   scripts/soak.sh [matches-per-run] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
per_run=${1:-1300}
runs=${2:-8}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target molvelder_soak >/dev/null
pids=()
for ((i = 1; i <= runs; i++)); do
  mono=""
  ((i % 2 == 0)) && mono="--mono"
  ./build/tests/molvelder_soak --matches "$per_run" --seed "$((1000 + i))" $mono > "build/soak-$i.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "build/soak-$((i + 1)).log"
done
exit $status
