#!/usr/bin/env bash
# The properties of test programs' ctest entries (cmake/MorvaneTestEntries.cmake): an environment
# given to a sharded program is added to each shard's own, and what would replace a shard's share
# is refused at configure time. Configures test_entries/ once for each case.
cmake="${1:-cmake}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/test-entries.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# case | configures (0) or is refused (1) | what its output says
cases=(
  "merge|0|merged as expected"
  "environment-among-properties|0|merged as expected"
  "property-after-environment|1|ENVIRONMENT takes var=value, not \"RUN_SERIAL\""
  "shard-index|1|GTEST_SHARD_INDEX is the sharding's own"
  "total-shards|1|GTEST_TOTAL_SHARDS is the sharding's own"
)
failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r name refused line <<<"$c"
  rm -rf "$work/build"
  output="$("$cmake" -S "$here/test_entries" -B "$work/build" -DCASE="$name" 2>&1)"
  got=$(($? != 0))
  if [ "$got" -ne "$refused" ] || ! grep -qF "$line" <<<"$output"; then
    echo "FAILED: $name: configure $([ "$got" -eq 1 ] && echo refused || echo passed), expected \"$line\""
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done
exit $((failures > 0))
