#!/usr/bin/env bash
# Fuzzes the PDF reader: builds the libFuzzer target with clang, seeds the
# corpus with the reader's test fixtures and runs for the given number of
# seconds (default 600). Crashing inputs land in build/fuzz/crashes; each one
# belongs in tests/pdf/fuzz_regressions/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"

scripts/setup.sh
# libFuzzer comes with clang.
if ! command -v clang++ >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq clang
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j3
cmake --preset asan >/dev/null
cmake --build --preset asan -j3 --target pdf_tests

corpus=build/fuzz/corpus
crashes=build/fuzz/crashes
mkdir -p "$corpus" "$crashes"
QV_FUZZ_CORPUS="$PWD/$corpus" build/asan/tests/pdf_tests --gtest_filter='*' >/dev/null
find tests/pdf/fuzz_regressions -type f ! -name "*.md" -exec cp {} "$corpus"/ \;

build/fuzz/tests/reader_fuzz "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
  -timeout=20 -artifact_prefix="$crashes/" -print_final_stats=1
