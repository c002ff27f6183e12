#!/usr/bin/env bash
# Every writing pass and the information pass of this tree beside the same
# pass of an earlier commit and beside its peer, on generated classic and
# object-stream documents (read_bench --files, --pass of each build). Called
# by scripts/bench.sh after the bench build; alone:
#   scripts/bench_against.sh COMMIT PAGES INSTRUCTION_PAGES [ROUNDS]
# CPU time is user + system, the least of ROUNDS interleaved runs; peak is
# the resident high-water mark (mapped input included); "KB/page" is the peak
# beyond the same pass's run on a one-page document, per page of input.
# Where valgrind is installed, callgrind counts each side's instructions at
# INSTRUCTION_PAGES pages (QV_BENCH_JOBS runs at once, 2 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$(git rev-parse --short "$1^{commit}")
pages=$2
instruction_pages=$3
rounds=${4:-3}
jobs=${QV_BENCH_JOBS:-2}

ours=$PWD/build/bench/tests/read_bench
tree=$PWD/build/against/$commit
theirs=$tree/build/bench/tests/read_bench
if [ ! -x "$theirs" ]; then
  echo "Building read_bench of $commit in $tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  git archive "$commit" | tar -x -C "$tree"
  (cd "$tree" && cmake --preset bench >/dev/null && cmake --build --preset bench -j3 --target read_bench >/dev/null)
fi
[ -x "$ours" ] || { echo "build/bench/tests/read_bench is missing: build the bench preset first" >&2; exit 1; }

folder=$(mktemp -d "${TMPDIR:-/tmp}/bench_against.XXXXXX")
trap 'rm -rf "$folder"' EXIT

# The documents of `count` pages: classic_<count>.pdf and packed_<count>.pdf.
documents() {
  "$ours" --files "$folder" "$1" >/dev/null
  rm -f "$folder/pictures.pdf"
}

passes=(report conversion blank combine idcards ups shapes variable)

# The peer command of a pass on `file` of `count` pages.
peer_of() {
  local pass=$1 file=$2 count=$3 out=$folder/peer_out.pdf
  case "$pass" in
    report) echo pdfinfo -f 1 -l "$count" "$file" ;;
    conversion) echo qpdf --object-streams=disable "$file" "$out" ;;
    combine) echo pdfunite "$file" "$file" "$out" ;;
    shapes) echo qpdf "$file" --overlay "$file" -- "$out" ;;
    *) echo qpdf --empty --pages "$file" -- "$out" ;;
  esac
}

# "cpu_seconds peak_kb" of one run of a command (its output thrown away);
# "- -" when it failed or ran past two minutes. With --start first, a run
# that writes nothing counts too: a pass's start on a one-page document.
measure() {
  local t any=false
  [ "$1" = --start ] && { any=true; shift; }
  t=$(mktemp "$folder/time.XXXXXX")
  if timeout 120 /usr/bin/time -o "$t" -f "%U %S %M" "$@" >/dev/null 2>&1 || $any; then
    tail -n 1 "$t" | awk '{printf "%.3f %d\n", $1 + $2, $3}'
  else
    echo "- -"
  fi
  rm -f "$t"
}

# The least CPU time of `rounds` runs and its peak, of ours, theirs and the peer, interleaved.
best() {
  local pass=$1 file=$2 count=$3 r side cpu peak
  declare -A best_cpu best_peak
  for ((r = 0; r < rounds; ++r)); do
    for side in ours theirs peer; do
      case "$side" in
        ours) read -r cpu peak < <(measure "$ours" --pass "$pass" "$file") ;;
        theirs) read -r cpu peak < <(measure "$theirs" --pass "$pass" "$file") ;;
        peer) read -r cpu peak < <(measure $(peer_of "$pass" "$file" "$count")) ;;
      esac
      if [ "$cpu" != "-" ] && { [ -z "${best_cpu[$side]:-}" ] || awk -v a="$cpu" -v b="${best_cpu[$side]}" 'BEGIN{exit !(a < b)}'; }; then
        best_cpu[$side]=$cpu
        best_peak[$side]=$peak
      fi
    done
  done
  echo "${best_cpu[ours]:--} ${best_peak[ours]:--} ${best_cpu[theirs]:--} ${best_peak[theirs]:--} ${best_cpu[peer]:--} ${best_peak[peer]:--}"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b }'; }
per_page() { awk -v p="$1" -v s="$2" -v n="$3" 'BEGIN{ if (p == "-" || s == "-") print "-"; else printf "%.3f", (p - s) / n }'; }
mb() { awk -v k="$1" 'BEGIN{ if (k == "-") print "-"; else printf "%.1f", k / 1024 }'; }

form_name() { [ "$1" = classic ] && echo classic || echo "obj. streams"; }

echo
echo "This tree against $commit: CPU and peak at $pages pages (least CPU of $rounds rounds)"
printf "%-13s %-11s | %8s %8s %6s | %8s %8s %8s %8s | %8s %6s  %s\n" "document" "pass" "cpu s" "$commit" "x" \
  "peak MB" "$commit" "KB/page" "$commit" "peer s" "x peer" "peer"
documents 1
documents "$pages"
for form in classic packed; do
  file=$folder/${form}_$pages.pdf
  start=$folder/${form}_1.pdf
  for pass in "${passes[@]}"; do
    # The conversion rewrites documents whose newest section is a stream.
    [ "$pass" = conversion ] && [ "$form" = classic ] && continue
    read -r oc op tc tp pc _ < <(best "$pass" "$file" "$pages")
    read -r _ os < <(measure --start "$ours" --pass "$pass" "$start")
    read -r _ ts < <(measure --start "$theirs" --pass "$pass" "$start")
    peer=$(peer_of "$pass" "$file" "$pages" | awk '{print $1}')
    printf "%-13s %-11s | %8s %8s %6s | %8s %8s %8s %8s | %8s %6s  %s\n" "$(form_name $form)" "$pass" "$oc" "$tc" \
      "$(ratio "$oc" "$tc")" "$(mb "$op")" "$(mb "$tp")" "$(per_page "$op" "$os" "$pages")" \
      "$(per_page "$tp" "$ts" "$pages")" "$pc" "$(ratio "$oc" "$pc")" "$peer"
  done
done
rm -f "$folder"/*.pdf

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts"
  exit 0
fi

# Instructions of one run under callgrind, written to `out`.
instructions() {
  local out=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >"$out"
}

echo
echo "Instructions (callgrind) at $instruction_pages pages"
documents "$instruction_pages"
count=0
for form in classic packed; do
  for pass in "${passes[@]}"; do
    [ "$pass" = conversion ] && [ "$form" = classic ] && continue
    file=$folder/${form}_$instruction_pages.pdf
    # Each side on its own copy: a pass writes its output beside its input.
    for side in ours theirs; do
      copy=$folder/$side/$form.$pass/${form}.pdf
      mkdir -p "$(dirname "$copy")"
      ln "$file" "$copy" 2>/dev/null || cp "$file" "$copy"
      binary=$ours
      [ "$side" = theirs ] && binary=$theirs
      instructions "$folder/$side.$form.$pass.count" "$binary" --pass "$pass" "$copy" &
      count=$((count + 1))
      if [ $((count % jobs)) -eq 0 ]; then wait; fi
    done
  done
done
wait
printf "%-13s %-11s | %15s %15s %6s\n" "document" "pass" "instructions" "$commit" "x"
for form in classic packed; do
  for pass in "${passes[@]}"; do
    [ "$pass" = conversion ] && [ "$form" = classic ] && continue
    o=$(cat "$folder/ours.$form.$pass.count")
    t=$(cat "$folder/theirs.$form.$pass.count")
    printf "%-13s %-11s | %15s %15s %6s\n" "$(form_name $form)" "$pass" "${o:--}" "${t:--}" "$(ratio "${o:--}" "${t:--}")"
  done
done
