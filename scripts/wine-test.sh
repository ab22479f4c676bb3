#!/usr/bin/env bash
# Runs a test program for ctest and judges it by its own report:
#
#   wine-test.sh RUNNER PROGRAM [ARGS...]
#
# The toolchain names this script with wine-run.sh as the runner. Wine's own background processes
# (services, desktop) would inherit ctest's output pipes and keep them open, so the program's
# output goes through a file instead.
#
# A googletest program writes its report (GTEST_OUTPUT, set here) when its tests have ended, before
# it exits. Wine's server kills (SIGKILL) a process whose Unix side has not ended about half a
# second after its last thread, and on a loaded machine the exit can take longer: the exit status
# of a program that has reported is not the whole word. So:
#   - a complete report of tests run, none failed, passes; killed after it, it passes with a line
#     that says so; any other exit status but 0 is the program's own word and fails it;
#   - a report counts only with the end of the run that the program printed ("N tests from M test
#     suites ran."), of as many tests: a test program may run itself again for one test, and that
#     run writes its report where the program's own goes;
#   - a report that names a failure fails, whatever the exit status;
#   - a program run in rounds (--gtest_repeat) rewrites its report at the end of each round: one
#     that began a round after the last end it printed, or is in the middle of a test, fails, and so
#     does one that printed failed tests in a round its report is not of;
#   - a report of no test run (a filter that matches nothing) fails;
#   - a program that began a run of tests and left no complete report fails, with the test that was
#     running and the way the program ended;
#   - a listing of the tests (--gtest_list_tests) passes when it is complete, as a report does;
#   - a program that neither reported nor began a run of tests is not a googletest program: its
#     exit status judges it.
work="$(mktemp -d "${TMPDIR:-/tmp}/morvane-test.XXXXXX")" || exit 1
trap 'rm -rf "$work"' EXIT
out="$work/output"
report="$work/report.xml"
# The program sees the Linux file system as drive Z:.
export GTEST_OUTPUT="xml:Z:${report//\//\\}"
# The shell that waits for the program would print its own line for a program killed by a signal;
# the judgement below says what happened instead.
{ "$@" >"$out" 2>&1 </dev/null; } 2>/dev/null
rc=$?
cat "$out"
# The judgement reads the output and the report without their CRs, each stripped once: on a busy
# machine every process the judgement starts is slow to start.
lines="$work/output.lf"
tr -d '\r' <"$out" >"$lines"

# How the program ended, in words.
ending() {
  if [ "$rc" -gt 128 ]; then
    local sig
    sig="$(kill -l "$((rc - 128))" 2>/dev/null)"
    echo "was killed by signal $((rc - 128))${sig:+ (SIG$sig)}"
  else
    echo "exited with status $rc"
  fi
}

# The test that began and did not end, from the program's output (its lines may end with CR).
running_test() {
  awk '
    /^\[ RUN      \] / { name = substr($0, 14); running = 1; next }
    /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / { running = 0 }
    END { if (running) print name }' "$lines"
}

fail() {
  echo "wine-test.sh: FAILED: $*"
  [ "$rc" -ne 0 ] && exit "$rc"
  exit 1
}

if [ ! -s "$report" ]; then
  # No report: a googletest program prints the start of its run before its first test.
  if grep -q '^\[==========\] Running \|^\[ RUN      \] ' "$lines"; then
    test="$(running_test)"
    fail "the program $(ending) before it reported its tests${test:+, in the middle of $test}"
  fi
  [ "$rc" -eq 0 ] && exit 0
  fail "the program $(ending) with no report of tests"
fi

# The report's root element and what it counts; a report cut short lacks its closing tag.
report_lines="$work/report.lf"
tr -d '\r' <"$report" >"$report_lines"
root="$(grep -m1 -o '<testsuites [^>]*>' "$report_lines")"
# An attribute's number; empty when the root has no such attribute or no digits in it.
attr() {
  local pattern=" $1=\"([0-9]*)\""
  [[ $root =~ $pattern ]] && printf -v "$1" '%s' "${BASH_REMATCH[1]}"
}
tests="" failures="" disabled=""
attr tests
attr failures
attr disabled
if [ -z "$root" ] || [ -z "$tests" ] || ! grep -q '^</testsuites>$' "$report_lines"; then
  test="$(running_test)"
  fail "the program $(ending) leaving an incomplete report${test:+, in the middle of $test}"
fi
if [ -z "$failures" ]; then
  # A listing of the tests names no results.
  what="a complete listing of $tests test(s)"
  [ "$tests" -gt 0 ] || fail "the program listed no test"
else
  nfailed="$(grep -c '<failure ' "$report_lines")"
  if [ "$failures" -gt 0 ] || [ "$nfailed" -gt 0 ]; then
    fail "the program reported $failures failed test(s) and $nfailed failure(s) in all"
  fi
  ran="$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from [0-9]* test suites\{0,1\} ran\..*/\1/p' "$lines" | tail -1)"
  if [ "$ran" != "$((tests - ${disabled:-0}))" ]; then
    test="$(running_test)"
    fail "the program $(ending) before the end of its run${test:+, in the middle of $test} (the report found, of $((tests - ${disabled:-0})) test(s) run, is not of its run)"
  fi
  [ "$ran" -gt 0 ] || fail "the program ran no test (its report counts $tests, ${disabled:-0} disabled)"
  # A program run in rounds (--gtest_repeat) rewrites its report as each round ends: the report is
  # of one round, and the output tells of the others.
  nearlier="$(awk '/^\[  FAILED  \] [0-9]+ tests?, listed below:$/ { n += $4 } END { print n + 0 }' "$lines")"
  [ "$nearlier" -eq 0 ] || fail "the program printed $nearlier failed test(s) in a round of its tests that its report is not of"
  test="$(running_test)"
  if [ -n "$test" ] || awk '
      /^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\./ { begun = 0; next }
      /^Repeating all tests |^\[==========\] Running / { begun = 1 }
      END { exit !begun }' "$lines"; then
    fail "the program $(ending) in a round of its tests begun after the one its report is of${test:+, in the middle of $test}"
  fi
  what="a complete report of $tests test(s) passed"
fi
[ "$rc" -eq 0 ] && exit 0
[ "$rc" -eq 137 ] || fail "the program $(ending) after $what"
echo "wine-test.sh: passed: the program $(ending) after $what (Wine's server ends a process whose exit is slow)"
exit 0
