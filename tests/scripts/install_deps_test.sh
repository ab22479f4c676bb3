#!/usr/bin/env bash
# The install step (scripts/install-deps.sh) waits while another program holds the package manager,
# says so, and goes on; other failures are told as before. Runs the script with stand-ins for dpkg-query,
# apt-get, sudo and sleep on the PATH, which record what they were asked and answer as each case
# wants: nothing is installed.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/../../scripts/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Every package is installed but those named in $STUB_MISSING, which it knows nothing of, as
# dpkg-query -W answers for packages never installed, and those in $STUB_REMOVED, removed with their
# configuration files kept.
status=0
for arg in "$@"; do
  case "$arg" in -*) continue ;; esac
  case " $STUB_MISSING " in
    *" $arg "*) echo "dpkg-query: no packages found matching $arg" >&2; status=1 ;;
    *) case " ${STUB_REMOVED:-} " in
         *" $arg "*) echo "$arg deinstall ok config-files"; continue ;;
       esac
       echo "$arg install ok installed" ;;
  esac
done
exit $status
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
# Records each call; "update" answers as the next word of $STUB_UPDATES (lock, fail or ok; ok when
# none is left), "install" as $STUB_INSTALL.
echo "apt-get $*" >>"$STUB_LOG"
case " $* " in
  *" update "*)
    n=$(grep -c ' update' "$STUB_LOG")
    answer=$(echo "$STUB_UPDATES" | awk -v n="$n" '{ print (n <= NF ? $n : "ok") }')
    case "$answer" in
      lock) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"; exit 100 ;;
      fail) echo "E: Failed to fetch http://deb.example/dists/stable/InRelease"; exit 100 ;;
    esac
    echo "Reading package lists..." ;;
  *" install "*)
    [ "${STUB_INSTALL:-ok}" = ok ] || { echo "E: Could not get lock /var/lib/dpkg/lock-frontend"; exit 100; } ;;
esac
exit 0
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
cat >"$work/bin/sleep" <<'STUB'
#!/usr/bin/env bash
echo "sleep $*" >>"$STUB_LOG"
STUB
chmod +x "$work/bin/"*

# case: missing packages; the answers of the updates; the install's answer; the lock timeout;
# the exit status; the number of updates; lines the output must hold (| separated), and must not.
run_case() {
  local name="$1" missing="$2" updates="$3" install="$4" timeout="$5" want_status="$6" want_updates="$7"
  local must="$8" must_not="$9"
  local log="$work/$name.log" out="$work/$name.out" status=0
  : >"$log"
  PATH="$work/bin:$PATH" STUB_LOG="$log" STUB_MISSING="$missing" STUB_UPDATES="$updates" \
    STUB_INSTALL="$install" MORVANE_APT_LOCK_TIMEOUT="$timeout" bash "$script" >"$out" 2>&1 || status=$?
  local updates_run installs
  updates_run=$(grep -c '^apt-get .* update' "$log")
  installs=$(grep '^apt-get .* install' "$log")
  local bad=""
  [ "$status" = "$want_status" ] || bad+=" status $status, not $want_status;"
  [ "$updates_run" = "$want_updates" ] || bad+=" $updates_run updates, not $want_updates;"
  if [ -n "$missing" ]; then
    for p in $missing; do grep -q -- " $p\$\| $p " <<<"$installs" || bad+=" $p not installed;"; done
    grep -q -- "-o DPkg::Lock::Timeout=$timeout" <<<"$installs" || bad+=" the install does not wait for the lock;"
  else
    [ -z "$installs" ] || bad+=" an install with nothing missing;"
  fi
  local line
  IFS='|' read -ra lines <<<"$must"
  for line in "${lines[@]}"; do grep -qF -- "$line" "$out" || bad+=" no line \"$line\";"; done
  if [ -n "$must_not" ]; then
    IFS='|' read -ra lines <<<"$must_not"
    for line in "${lines[@]}"; do grep -qF -- "$line" "$out" && bad+=" a line \"$line\";"; done
  fi
  if [ -n "$bad" ]; then
    echo "FAILED $name:$bad"
    sed 's/^/    /' "$out"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

wait_line="Another program holds the package manager; waiting up to"
run_case lock_released_after_two_tries "wine xvfb" "lock lock ok" ok 300 0 3 \
  "$wait_line 300 s|Installing: wine xvfb" "reported errors|still holds"
run_case lock_never_released "xvfb" "lock lock lock lock lock lock" fail 4 100 3 \
  "$wait_line 4 s|still holds the package manager after 4 s|reported errors; trying the install anyway" ""
run_case a_failed_index_is_not_waited_for "xvfb" "fail" ok 300 0 1 \
  "reported errors; trying the install anyway" "$wait_line"
run_case free_at_once "cmake" "ok" ok 300 0 1 "Installing: cmake" "$wait_line|reported errors"
run_case nothing_missing "" "" ok 300 0 0 "" "Installing"

# A package removed but for its configuration files is known to dpkg-query yet not installed.
: >"$work/removed.log"
removed_out=$(PATH="$work/bin:$PATH" STUB_LOG="$work/removed.log" STUB_MISSING="" STUB_REMOVED="xvfb" \
  STUB_UPDATES="ok" MORVANE_APT_LOCK_TIMEOUT=300 bash "$script" 2>&1)
if grep -qx "Installing: xvfb" <<<"$removed_out" && grep -q '^apt-get .* install .* xvfb$' "$work/removed.log"; then
  echo "ok a_removed_package_is_installed"
else
  echo "FAILED a_removed_package_is_installed:"; sed 's/^/    /' <<<"$removed_out"; failures=$((failures + 1))
fi

# The waits are counted, not timed: two tries wait twice.
sleeps=$(grep -c '^sleep' "$work/lock_released_after_two_tries.log")
[ "$sleeps" = 2 ] || { echo "FAILED: $sleeps waits between three tries of the update, not 2"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"
