#!/usr/bin/env bash
# Times the reading passes (analysis, information report) and the writing
# passes that start with them (standard conversion, combine plain and
# interleaved, blank pages) on classic and object-stream documents of 1,000 to
# 200,000 pages and on 8 pages of 25 MB pictures, with peak memory and the
# memory each pass keeps of its own per page of input, beside pdfinfo, qpdf,
# mutool merge and cat; on the pictures, the conversion's and blank pages'
# wall time split into their output's sync to disk and the rest, multiple up,
# ID cards, shapes and variable data beside combine, and the refusals of the
# picture file cut to 4 KB, to nothing or by its last 40 bytes, or written
# over at its length, at each step of a run, and of a garbage file of its
# size, beside its analysis (CPU time, peak memory), and every writing pass's
# peak memory beside combine's on the pictures written with a classic table,
# a cross-reference stream and as a hybrid file, and the analysis of a 100 MB
# document (220,000 pages, four pictures) written with a classic table, a
# cross-reference stream and object streams, damaged in each way that makes
# the reader rebuild its index, beside the same document sound (CPU time,
# peak memory). Then times the reader's analysis pass on
# generated documents of 20,000 and 40,000 pages with object streams, beside qpdf --show-npages and pdfinfo; then the
# information tool's pass and standard conversion on 20,000 pages; then the
# combine tool on two 5,000-page documents, and on a form whose 64,000 kids
# /Fields lists as well joined with itself, beside qpdf --empty --pages; then
# the shapes tool on 1,000 and 2,000 pages beside qpdf's page copy and overlay; then
# the variable-data run on 10,000 and 100,000 records beside qpdf, and on 100,000
# and 1,000,000 numbered pages with an EAN-13 (peak memory and time per page); then the
# multiple-up tool on 1,000 and 10,000 pages beside qpdf --empty --pages; then
# the photo tool's save of twenty 24-megapixel JPEGs with smoothed and with
# independent grain, as a user's presses of Save take it in the window and
# by the direct call from each file, their CPU time beside each other's and
# vipsthumbnail's (VIPS_CONCURRENCY=1; Debian's libvips-tools, installed below
# when missing) and ImageMagick's convert, its pictures beside convert's
# averaging resample, and the peak memory of one 24-megapixel CMYK JPEG with
# its profile beside the same picture as an RGB JPEG, each saved by a press
# of Save, and the same picture as a CMYK TIFF of 8 and 16 bits, of even and
# odd sides, with its profile saved by a press of Save beside vipsthumbnail
# --smartcrop centre (CPU time, peak memory, a table of the four); then
# the ID-card tool on 1,000 and 2,000 card pages with pictures beside qpdf.
#
# First, every writing pass and the information pass against an earlier
# commit and against its peer, on generated classic and object-stream
# documents: CPU time (the least of --rounds interleaved runs) and peak
# memory at --pages pages, the memory beyond the program's start per page (a
# one-page run of the same pass is its start), and, where valgrind is
# installed, callgrind's instruction counts at --instruction-pages pages,
# which do not move with the machine's load. The commit is built once under
# build/against/<commit>.
#   scripts/bench.sh [--against COMMIT] [--pages N] [--instruction-pages N] [--rounds N] [--quick]
# --quick: the comparison alone, at 20,000 pages and 2,000 for the
# instruction counts, unless given.
set -euo pipefail
cd "$(dirname "$0")/.."

against=d684292
pages=
instruction_pages=
rounds=3
quick=false
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against="$2"; shift 2 ;;
    --pages) pages="$2"; shift 2 ;;
    --instruction-pages) instruction_pages="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --quick) quick=true; shift ;;
    *) echo "usage: scripts/bench.sh [--against COMMIT] [--pages N] [--instruction-pages N] [--rounds N] [--quick]" >&2
       exit 2 ;;
  esac
done
if $quick; then
  pages=${pages:-20000}
  instruction_pages=${instruction_pages:-2000}
else
  pages=${pages:-200000}
  instruction_pages=${instruction_pages:-20000}
fi

scripts/setup.sh
# mutool (a peer of the combine timing) and vipsthumbnail (of the photo
# timing, package libvips-tools) are peers only, so only the benchmark
# installs them.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! command -v mutool >/dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq mupdf-tools || echo "mutool not installed"
fi
if ! command -v vipsthumbnail >/dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq libvips-tools || echo "vipsthumbnail not installed"
fi
cmake --preset bench >/dev/null
cmake --build --preset bench -j3
scripts/bench_against.sh "$against" "$pages" "$instruction_pages" "$rounds"
$quick && exit 0
build/bench/tests/reader_bench
build/bench/tests/read_bench
build/bench/tests/info_bench
build/bench/tests/combine_bench
build/bench/tests/shapes_bench
build/bench/tests/variable_bench
build/bench/tests/ups_bench
build/bench/tests/photos_bench
build/bench/tests/idcard_bench
