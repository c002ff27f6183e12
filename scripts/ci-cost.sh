#!/usr/bin/env bash
# What ./test.sh costs from a fresh clone, as CI runs it: clones the committed
# HEAD of this checkout into a temporary folder and runs ./test.sh there with
# no compiler cache, pinned to a few cores (default 0,1, so nproc says 2).
# Prints the wall time, the CPU time (user and system, children included) of
# the build and of the tests, the ten costliest test programs and suites, the
# number of ctest entries and the number of test cases the programs list.
#
#   scripts/ci-cost.sh [--cores LIST] [--names FILE] [--keep]
#
#   --cores LIST  the cores to run on, as taskset takes them (0,1 or 0-7)
#   --names FILE  test names, one a line, or the output of `ctest -N` from a
#                 build whose every case was an entry of its own: prints the
#                 names that no program lists any more
#   --keep        leave the clone in place (its path is printed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cores="0,1"
names=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --names) names="$(realpath "$2")"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: scripts/ci-cost.sh [--cores LIST] [--names FILE] [--keep]" >&2; exit 2 ;;
  esac
done
command -v taskset >/dev/null || { echo "ci-cost.sh needs taskset (util-linux)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "ci-cost.sh needs /usr/bin/time (Debian's time)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/qv-ci-cost.XXXXXX")"
cleanup() { [ "$keep" -eq 1 ] && echo "clone kept in $work/clone" || rm -rf "$work"; }
trap cleanup EXIT

git clone -q "$root" "$work/clone"
git -C "$work/clone" checkout -q "$(git -C "$root" rev-parse HEAD)"

# cmake and ctest run through shims that record each call's wall and CPU time
# (their compilers and tests included); the build is every cmake call.
mkdir -p "$work/shims"
for tool in cmake ctest; do
  cat > "$work/shims/$tool" <<EOF
#!/bin/sh
exec /usr/bin/time -a -o "$work/times" -f "$tool %e %U %S" $(command -v "$tool") "\$@"
EOF
  chmod +x "$work/shims/$tool"
done

unset CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
start=$(date +%s.%N)
status=0
(cd "$work/clone" && PATH="$work/shims:$PATH" taskset -c "$cores" /usr/bin/time -o "$work/total" -f "%e %U %S" \
  ./test.sh --output-junit "$work/junit.xml") > "$work/test.log" 2>&1 || status=$?
end=$(date +%s.%N)

echo "ci-cost: ./test.sh on cores $cores (nproc $(taskset -c "$cores" nproc)), exit status $status"
tail -n 5 "$work/test.log"
python3 - "$work" "$start" "$end" "$names" <<'EOF'
import collections, glob, os, re, subprocess, sys
import xml.etree.ElementTree as ET

work, start, end, names = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
print(f"wall time: {(end - start) / 60:.1f} min")
sums = collections.defaultdict(lambda: [0.0, 0.0, 0.0])
if os.path.exists(f"{work}/times"):
    for line in open(f"{work}/times"):
        parts = line.split()
        if len(parts) == 4 and parts[0] in ("cmake", "ctest"):
            for i in range(3):
                sums[parts[0]][i] += float(parts[i + 1])
for tool, label in (("cmake", "build"), ("ctest", "tests")):
    wall, user, system = sums[tool]
    print(f"{label}: wall {wall / 60:.1f} min, CPU {(user + system) / 60:.1f} min "
          f"(user {user / 60:.1f}, system {system / 60:.1f})")

per_program = collections.Counter()
per_suite = collections.Counter()
entries = failed = 0
if os.path.exists(f"{work}/junit.xml"):
    for case in ET.parse(f"{work}/junit.xml").getroot().iter("testcase"):
        entries += 1
        if case.get("status") not in ("run", None) or case.find("failure") is not None:
            failed += 1
        name, seconds = case.get("name", ""), float(case.get("time", "0"))
        program, _, suite = name.partition(":")
        suite = re.sub(r":\d+/\d+$", "", suite)
        per_program[program] += seconds
        per_suite[f"{program}:{suite}"] += seconds
print(f"ctest entries: {entries}, not passed: {failed}")
print("costliest test programs (seconds of their ctest entries):")
for name, seconds in per_program.most_common(10):
    print(f"  {seconds:8.1f}  {name}")
print("costliest suites:")
for name, seconds in per_suite.most_common(10):
    print(f"  {seconds:8.1f}  {name}")

# Every case a program lists, named as ctest named it when each case was an
# entry of its own: "Suite.Case", a parameter's printed value after a "/".
listed = []
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for program in sorted(glob.glob(f"{work}/clone/build/asan/tests/*_tests")):
    out = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, env=env).stdout
    suite = None
    for line in out.splitlines():
        if not line.startswith(" "):
            suite = re.sub(r"\.( *#.*)?$", "", line)
        elif suite:
            case = line.strip()
            case = re.sub(r"/[0-9]+[ #]+GetParam\(\) = ", "/", case) if "GetParam() = " in case else re.sub(r" +#.*", "", case)
            listed.append(f"{suite}.{case}")
print(f"test cases the programs list: {len(listed)}")
# What the cases did, from GoogleTest's lines in ctest's log of every entry.
outcomes = collections.Counter()
log = f"{work}/clone/build/asan/Testing/Temporary/LastTest.log"
if os.path.exists(log):
    for line in open(log, errors="replace"):
        mark = re.match(r"^\[ +(OK|SKIPPED|FAILED) +\] \S+.* \(\d+ ms\)$", line.rstrip())
        if mark:
            outcomes[mark.group(1)] += 1
print(f"test cases run: {sum(outcomes.values())} (passed {outcomes['OK']}, skipped {outcomes['SKIPPED']}, "
      f"failed {outcomes['FAILED']})")
if names:
    known = set(listed)
    wanted = []
    for line in open(names):
        line = line.rstrip("\n")
        entry = re.match(r"^\s*Test\s+#\d+: (.*)$", line)
        if entry:
            wanted.append(entry.group(1))
        elif line.strip() and not re.match(r"^(Test project|Total Tests:)", line.strip()):
            wanted.append(line)
    missing = [n for n in wanted if n not in known]
    print(f"names of {names} no program lists: {len(missing)}")
    for n in missing[:50]:
        print(f"  {n}")
EOF
[ -f "$work/total" ] && echo "./test.sh under time: wall, user, system (s): $(cat "$work/total")"
exit "$status"
