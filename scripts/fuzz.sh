#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-for-the-program] [runs-for-the-key-decoder]
# Defaults: 300 s for the whole program, 10 million inputs for the decoder.
# Corpora are kept in build-fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
program_seconds=${1:-300}
decoder_runs=${2:-10000000}
CXX=clang++ cmake -S . -B build-fuzz -DMK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_program fuzz_key_decoder >/dev/null
mkdir -p build-fuzz/corpus/program build-fuzz/corpus/key_decoder
status=0
echo "== key decoder: $decoder_runs inputs"
./build-fuzz/fuzz/fuzz_key_decoder -runs="$decoder_runs" -max_len=64 -dict=fuzz/key_decoder.dict \
  build-fuzz/corpus/key_decoder 2>&1 |
  grep -E "^(#[0-9]+\s+DONE|Done|==|SUMMARY)" || status=1
echo "   corpus: $(ls build-fuzz/corpus/key_decoder | wc -l) files"
echo "== whole program: $program_seconds s"
./build-fuzz/fuzz/fuzz_program -max_total_time="$program_seconds" -max_len=512 -timeout=20 \
  build-fuzz/corpus/program 2>&1 | grep -E "^(#[0-9]+\s+DONE|Done|==|SUMMARY)" || status=1
echo "   corpus: $(ls build-fuzz/corpus/program | wc -l) files"
exit $status
