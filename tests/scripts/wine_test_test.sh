#!/usr/bin/env bash
# The judgement of scripts/wine-test.sh, ctest's wrapper of every test program, over a stand-in
# program (standin_program.sh) that ends in each of the ways a test program under Wine can end.
# Runs on Linux, without Wine.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wrapper="$here/../../scripts/wine-test.sh"
export TMPDIR="$(mktemp -d "${TMPDIR:-/tmp}/wine-test-test.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT

# case | the wrapper's exit status (pass: 0; fail: the one given, or any but 0 for "fail") | a line
# the wrapper must print
cases=(
  "passed-then-killed|0|passed: the program was killed by signal 9 (SIGKILL) after a complete report of 2 test(s) passed"
  "passed-then-exit-0|0|"
  "passed-then-exit-3|3|FAILED: the program exited with status 3 after a complete report of 2 test(s) passed"
  "killed-in-a-test|137|FAILED: the program was killed by signal 9 (SIGKILL) before it reported its tests, in the middle of Suite.Second"
  "exit-0-in-a-test|1|FAILED: the program exited with status 0 before it reported its tests, in the middle of Suite.Second"
  "killed-writing-its-report|137|FAILED: the program was killed by signal 9 (SIGKILL) leaving an incomplete report"
  "killed-after-its-child-reported|137|FAILED: the program was killed by signal 9 (SIGKILL) before the end of its run, in the middle of Suite.Second (the report found, of 1 test(s) run, is not of its run)"
  "failed-then-killed|137|FAILED: the program reported 1 failed test(s) and 1 failure(s) in all"
  "failed-then-exit-1|1|FAILED: the program reported 1 failed test(s) and 1 failure(s) in all"
  "failed-outside-the-tests-then-exit-0|1|FAILED: the program reported 0 failed test(s) and 1 failure(s) in all"
  "ran-no-test|1|FAILED: the program ran no test"
  "listed-then-killed|0|passed: the program was killed by signal 9 (SIGKILL) after a complete listing of 2 test(s)"
  "rounds-passed-then-killed|0|passed: the program was killed by signal 9 (SIGKILL) after a complete report of 2 test(s) passed"
  "rounds-killed-in-a-test-of-round-2|137|FAILED: the program was killed by signal 9 (SIGKILL) in a round of its tests begun after the one its report is of, in the middle of Suite.Second"
  "rounds-killed-as-round-2-began|137|FAILED: the program was killed by signal 9 (SIGKILL) in a round of its tests begun after the one its report is of"
  "rounds-killed-before-round-2-began|137|FAILED: the program was killed by signal 9 (SIGKILL) in a round of its tests begun after the one its report is of"
  "rounds-failed-in-round-1-then-killed|137|FAILED: the program printed 1 failed test(s) in a round of its tests that its report is not of"
  "rounds-failed-in-round-1-then-exit-1|1|FAILED: the program printed 1 failed test(s) in a round of its tests that its report is not of"
  "no-googletest-exit-0|0|"
  "no-googletest-exit-2|2|FAILED: the program exited with status 2 with no report of tests"
)
failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r name want line <<<"$c"
  output="$("$wrapper" bash "$here/standin_program.sh" "$name" 2>&1)"
  got=$?
  problem=""
  [ "$got" -eq "$want" ] || problem="exit status $got, not $want"
  # (Matched by the shell itself: a process for each check is slow to start on a busy machine.)
  if [ -n "$line" ] && [[ $output != *"wine-test.sh: $line"* ]]; then
    problem="${problem:+$problem; }no line \"wine-test.sh: $line\""
  fi
  if [ -z "$line" ] && [[ $'\n'$output == *$'\n''wine-test.sh: '* ]]; then
    problem="${problem:+$problem; }a line of the wrapper's where none was due"
  fi
  # The program's own output is shown, whatever the judgement.
  case "$output" in
    *Suite.* | *"all well"* | *"something went wrong"* | *"PASSED  ] 0 tests"*) ;;
    *) problem="${problem:+$problem; }the program's output is not shown" ;;
  esac
  if [ -n "$problem" ]; then
    echo "FAILED: $name: $problem"
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done
# Nothing of the runs is left in the temporary folder.
left="$(find "$TMPDIR" -mindepth 1 | head -3)"
if [ -n "$left" ]; then
  echo "FAILED: the wrapper left files behind: $left"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all ${#cases[@]} cases judged as expected"
exit $((failures > 0))
