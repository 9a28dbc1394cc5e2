#!/usr/bin/env bash
# scripts/test's report of a failing suite (run_suite of scripts/common.sh):
# with far more failing output than it shows, it still ends with the
# summary and the path of the full log, and exits with the suite's status.
# A stand-in ctest prints the failing output.
#   run_suite_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
root="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/bin" "$work/tree"
cat >"$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
# Many long lines of failing output (far beyond a pipe's buffer), then the
# summary, as ctest ends a failing run.
for i in $(seq 1 60000); do
    echo "failing output line $i: expected something else here, and this line goes on for a while"
done
echo "99% tests passed, 2 tests failed out of 1000"
echo ""
echo "The following tests FAILED:"
echo "	  7 - first.failing (Failed)"
echo "	  9 - second.failing (Failed)"
echo "Errors while running CTest"
exit 8
STUB
chmod +x "$work/bin/ctest"
rc=0
PATH="$work/bin:$PATH" JOBS=1 bash -c 'source "$1/scripts/common.sh"; run_suite "$2"' run_suite "$root" "$work/tree" \
    >"$work/report" 2>&1 || rc=$?
fail() {
    echo "run_suite: $1 (report: $work/report)" >&2
    exit 1
}
[ "$rc" -eq 8 ] || fail "exit code $rc, not the suite's 8"
[ "$(tail -n 1 "$work/report")" = "full log: $work/tree/ctest.log" ] || fail "the report does not end with the log's path"
grep -q "^99% tests passed, 2 tests failed out of 1000$" "$work/report" || fail "no summary"
grep -q "second.failing (Failed)" "$work/report" || fail "the failed tests are not listed"
grep -q "^... and 58000 more lines of the failing tests in the full log$" "$work/report" || fail "the cut is not said"
[ "$(grep -c '^failing output line' "$work/report")" -eq 2000 ] || fail "not the first 2000 lines of failing output"
rm -rf "$work"
