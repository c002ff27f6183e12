#!/usr/bin/env bash
# Runs every engine of tests/engines/ and the information tool over every PDF
# below FOLDER at two commits, and prints per file and engine what the newer
# commit does worse: a refusal (or crash, or hang) where the older one wrote,
# another page count, words lost, new `qpdf --check` faults, widgets /AcroForm
# no longer reaches, destinations to no page. Then a line per kind and
# "N files, M worse"; the status is 1 when a file reads worse.
#
#   scripts/compare-heads.sh [-j jobs] [-t seconds] [-m megabytes] OLD NEW FOLDER
#
# Each commit is checked out as a git worktree under a temporary folder and
# its real_files program built there (the bench preset; commits older than
# the program get this checkout's tests/real_files/). Each input is copied
# into the temporary folder before any engine sees it, as the engines write
# beside their input; nothing is written beside FOLDER's files. Every run of
# an engine is a process of its own, limited to `seconds` (default 120) and
# `megabytes` of address space (default 3072): a crash or hang is reported
# and the run goes on. `jobs` files are judged at once (default: nproc).
# docs/real-files.md says more.
set -euo pipefail

usage() {
    echo "usage: $0 [-j jobs] [-t seconds] [-m megabytes] OLD NEW FOLDER" >&2
    exit 2
}

jobs=$(nproc)
seconds=120
megabytes=3072
while getopts j:t:m: option; do
    case $option in
    j) jobs=$OPTARG ;;
    t) seconds=$OPTARG ;;
    m) megabytes=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 3 ] || usage
for number in "$jobs" "$seconds" "$megabytes"; do
    [[ $number =~ ^[1-9][0-9]*$ ]] || usage
done

repo=$(cd "$(dirname "$0")/.." && pwd)
old=$(git -C "$repo" rev-parse --verify --quiet "$1^{commit}") || { echo "$0: no commit $1" >&2; exit 2; }
new=$(git -C "$repo" rev-parse --verify --quiet "$2^{commit}") || { echo "$0: no commit $2" >&2; exit 2; }
[ -d "$3" ] || { echo "$0: no folder $3" >&2; exit 2; }
folder=$(cd "$3" && pwd)

# ccache hits across runs need the trees under its base_dir: set TMPDIR there.
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-heads.XXXXXX")
cleanup() {
    for tree in "$work/old" "$work/new"; do
        [ -d "$tree" ] && git -C "$repo" worktree remove --force "$tree" 2>/dev/null || true
    done
    git -C "$repo" worktree prune || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The program's sources as they stand now, for commits older than it: a
# change to this checkout while the script runs does not reach them.
cp -r "$repo/tests/real_files" "$work/real_files"

# Builds real_files at commit $1 in worktree $work/$2.
build() {
    local tree=$work/$2
    git -C "$repo" worktree add --detach --quiet "$tree" "$1"
    if [ ! -f "$tree/tests/real_files/real_files.cpp" ]; then
        cp -r "$work/real_files" "$tree/tests/"
        printf '\nadd_subdirectory(real_files)\n' >>"$tree/tests/CMakeLists.txt"
    fi
    if ! (cd "$tree" && cmake --preset bench && cmake --build --preset bench --target real_files -j "$jobs") \
        >"$work/build-$2.log" 2>&1; then
        tail -n 30 "$work/build-$2.log" >&2
        echo "$0: real_files does not build at $1" >&2
        exit 1
    fi
}

start=$SECONDS
build "$old" old
build "$new" new
built=$SECONDS
export old_program=$work/old/build/bench/tests/real_files/real_files
export new_program=$work/new/build/bench/tests/real_files/real_files
export partner=$work/partner.pdf work folder seconds megabytes
"$new_program" partner "$partner"
mkdir -p "$work/runs" "$work/reports"

# One file at both commits, then what the newer one did worse; the guard
# timeouts only catch a program that outlives its own limits.
judge() {
    local file=$1 name runs report
    name=${file#"$folder"/}
    runs=$work/runs/$(printf '%s' "$name" | md5sum | cut -c1-32)
    # Reports stand as the files do, so that they list in the files' order.
    report=$work/reports/$name.txt
    mkdir -p "$(dirname "$report")"
    for side in old new; do
        local program=${side}_program
        timeout -k 10 $((seconds * 20)) "${!program}" run "$file" "$runs/$side" "$partner" "$seconds" "$megabytes" \
            >"$runs.$side.log" 2>&1 || true
    done
    if ! timeout -k 10 $((seconds * 8)) "$new_program" compare "$runs/old" "$runs/new" "$name" "$seconds" \
        "$megabytes" >"$report" 2>"$runs.compare.log"; then
        printf 'file\t%s\nnote\t\tnot judged\tthe comparison did not end\n' "$name" >"$report"
    fi
    rm -rf "$runs" "$runs".*.log
}
export -f judge

find "$folder" -type f -iname '*.pdf' -print0 | sort -z >"$work/files"
count=$(tr -cd '\0' <"$work/files" | wc -c)
echo "Judging $count files at ${old:0:7} and ${new:0:7}, $jobs at once" >&2
xargs -0 -P "$jobs" -n 1 bash -c 'judge "$0"' <"$work/files"

mapfile -d '' reports < <(find "$work/reports" -type f -name '*.txt' -print0 | sort -z)
"$new_program" summary "${reports[@]}" | tee "$work/summary.txt"
echo "Built in $((built - start)) s, judged in $((SECONDS - built)) s" >&2
! grep -q '^[0-9]* files, [1-9][0-9]* worse$' "$work/summary.txt"
