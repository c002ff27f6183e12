#!/usr/bin/env bash
# Fuzzing, never part of ./test.sh.
#   scripts/fuzz.sh [reader|engines] [seconds]     (default: reader, 600 s)
# reader:  the PDF reader over arbitrary bytes, as the writers use it.
# engines: every writing engine of tests/engines/ over a mutated input; a run
#          that writes over an input qpdf finds sound must write a qpdf-clean
#          output with the right pages (tests/engines/engine_oracle.h). One
#          mutation in four holds the input's values in objects of their own
#          (tests/support/indirect_values.h).
# Both build with clang (libFuzzer), seed the corpus with the reader's test
# fixtures (the engines also with the WildSyntax fixtures) and the stored
# regressions, and halt on any sanitizer report.
# Inputs that break a rule land in build/fuzz/crashes-<target>; each one
# belongs in tests/pdf/fuzz_regressions/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
target=reader
if [ $# -gt 0 ] && [[ "$1" =~ ^[a-z]+$ ]]; then
  target="$1"
  shift
fi
seconds="${1:-600}"
case "$target" in
  reader) binary=reader_fuzz; max_len=65536 ;;
  engines) binary=engine_fuzz; max_len=409600 ;;
  *) echo "usage: scripts/fuzz.sh [reader|engines] [seconds]" >&2; exit 2 ;;
esac

scripts/setup.sh
# libFuzzer comes with clang.
if ! command -v clang++ >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq clang
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j3 --target "$binary"
cmake --preset asan >/dev/null
cmake --build --preset asan -j3 --target pdf_tests syntax_tests

corpus=build/fuzz/corpus-$target
crashes=build/fuzz/crashes-$target
mkdir -p "$corpus" "$crashes"
QV_FUZZ_CORPUS="$PWD/$corpus" build/asan/tests/pdf_tests --gtest_filter='*' >/dev/null
# The engines also start from valid files met in the wild, each a construct the engines once misread.
if [ "$target" = engines ]; then
  QV_FUZZ_CORPUS="$PWD/$corpus" QT_QPA_PLATFORM=offscreen build/asan/tests/syntax_tests --gtest_filter='*WildSyntax*' >/dev/null
fi
find tests/pdf/fuzz_regressions -type f ! -name "*.md" -exec cp {} "$corpus"/ \;

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
"build/fuzz/tests/$binary" "$corpus" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=4096 \
  -timeout=20 -artifact_prefix="$crashes/" -print_final_stats=1
