#!/usr/bin/env bash
# A stand-in for a test program, for the test of scripts/wine-test.sh: it prints what a googletest
# program prints, writes the report that GTEST_OUTPUT names (a Windows path on drive Z:) and ends
# as its one argument says.
report="${GTEST_OUTPUT#xml:}"
report="${report#Z:}"
report="${report//\\//}"

banner() {
  printf '[==========] Running 2 tests from 1 test suite.\r\n'
  printf '[ RUN      ] Suite.First\r\n'
  printf '[       OK ] Suite.First (3 ms)\r\n'
  printf '[ RUN      ] Suite.Second\r\n'
}

# A report of Suite's two tests; $1: the second's result element, $2: the root's failures.
write_report() {
  cat >"$report" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="2" failures="$2" disabled="0" errors="0" time="0.01" timestamp="2024-01-01T00:00:00.000" name="AllTests">
  <testsuite name="Suite" tests="2" failures="$2" disabled="0" skipped="0" errors="0" time="0.01" timestamp="2024-01-01T00:00:00.000">
    <testcase name="First" status="run" result="completed" time="0.003" timestamp="2024-01-01T00:00:00.000" classname="Suite" />
    <testcase name="Second" status="run" result="completed" time="0.004" timestamp="2024-01-01T00:00:00.000" classname="Suite"$1
  </testsuite>
</testsuites>
XML
}
ran() { printf '[  SKIPPED ] Suite.Second (4 ms)\r\n[==========] 2 tests from 1 test suite ran. (7 ms total)\r\n'; }
passed() { ran; write_report ' />' 0; }
failed() { ran; write_report '>
      <failure message="x.cpp:1&#x0A;Expected equality" type=""><![CDATA[x.cpp:1
Expected equality]]></failure>
    </testcase>' 1; }
# A run in rounds (--gtest_repeat): a round after the first says so before its banner, and each round
# that ends rewrites the report, before it prints its end.
next_round() { printf '\r\nRepeating all tests (iteration %d) . . .\r\n\r\n' "$1"; }
round_passed() { passed; printf '[  PASSED  ] 2 tests.\r\n'; }
round_failed() {
  printf 'x.cpp:1: Failure\r\nExpected equality\r\n[  FAILED  ] Suite.Second (4 ms)\r\n'
  write_report '>
      <failure message="x.cpp:1&#x0A;Expected equality" type=""><![CDATA[x.cpp:1
Expected equality]]></failure>
    </testcase>' 1
  printf '[==========] 2 tests from 1 test suite ran. (7 ms total)\r\n[  PASSED  ] 1 test.\r\n'
  printf '[  FAILED  ] 1 test, listed below:\r\n[  FAILED  ] Suite.Second\r\n\r\n 1 FAILED TEST\r\n'
}

case "$1" in
  passed-then-killed) banner; passed; printf '[  PASSED  ] 2 tests.\r\n'; kill -KILL $$ ;;
  passed-then-exit-0) banner; passed; exit 0 ;;
  passed-then-exit-3) banner; passed; exit 3 ;;
  killed-in-a-test) banner; kill -KILL $$ ;;
  exit-0-in-a-test) banner; exit 0 ;;
  killed-writing-its-report) banner; passed; head -c 300 "$report" >"$report.cut"; mv "$report.cut" "$report"; kill -KILL $$ ;;
  failed-then-killed) banner; failed; kill -KILL $$ ;;
  failed-then-exit-1) banner; failed; exit 1 ;;
  failed-outside-the-tests-then-exit-0)
    banner; passed
    sed -i 's|^</testsuites>$|  <testsuite name="NonTestSuiteFailure" tests="1" failures="1" disabled="0" skipped="0" errors="0" time="0" timestamp="2024-01-01T00:00:00.000">    <testcase name="" status="run" result="completed" classname="" time="0" timestamp="2024-01-01T00:00:00.000">\n      <failure message="env" type=""><![CDATA[env]]></failure>\n    </testcase>  </testsuite>\n</testsuites>|' "$report"
    exit 0 ;;
  killed-after-its-child-reported)
    # It ran one of its tests in a program of its own, which wrote its report where this one's goes.
    banner
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="1" failures="0" disabled="0" errors="0" time="0" timestamp="2024-01-01T00:00:00.000" name="AllTests">\n  <testsuite name="Suite" tests="1" failures="0" disabled="0" skipped="0" errors="0" time="0" timestamp="2024-01-01T00:00:00.000">\n    <testcase name="Second" status="run" result="completed" time="0" timestamp="2024-01-01T00:00:00.000" classname="Suite" />\n  </testsuite>\n</testsuites>\n' >"$report"
    kill -KILL $$ ;;
  ran-no-test)
    printf '[==========] Running 0 tests from 0 test suites.\r\n[==========] 0 tests from 0 test suites ran. (0 ms total)\r\n[  PASSED  ] 0 tests.\r\n'
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="0" failures="0" disabled="0" errors="0" time="0" timestamp="2024-01-01T00:00:00.000" name="AllTests">\n</testsuites>\n' >"$report"
    exit 0 ;;
  listed-then-killed)
    printf 'Suite.\r\n  First\r\n  Second\r\n'
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="2" name="AllTests">\n  <testsuite name="Suite" tests="2">\n    <testcase name="First" file="x.cpp" line="1" />\n    <testcase name="Second" file="x.cpp" line="2" />\n  </testsuite>\n</testsuites>\n' >"$report"
    kill -KILL $$ ;;
  rounds-passed-then-killed) banner; round_passed; next_round 2; banner; round_passed; kill -KILL $$ ;;
  rounds-killed-in-a-test-of-round-2) banner; round_passed; next_round 2; banner; kill -KILL $$ ;;
  rounds-killed-as-round-2-began) banner; round_passed; next_round 2; printf '[==========] Running 2 tests from 1 test suite.\r\n'; kill -KILL $$ ;;
  rounds-killed-before-round-2-began) banner; round_passed; next_round 2; kill -KILL $$ ;;
  rounds-failed-in-round-1-then-killed) banner; round_failed; next_round 2; banner; round_passed; kill -KILL $$ ;;
  rounds-failed-in-round-1-then-exit-1) banner; round_failed; next_round 2; banner; round_passed; exit 1 ;;
  no-googletest-exit-0) echo "all well"; exit 0 ;;
  no-googletest-exit-2) echo "something went wrong"; exit 2 ;;
  *) echo "standin_program.sh: no such case: $1" >&2; exit 99 ;;
esac
