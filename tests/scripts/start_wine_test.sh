#!/usr/bin/env bash
# The Wine server that scripts/env.sh starts for a run (morvane_start_wine) runs at a higher priority
# than the programs that ask it, where the system allows one: on a loaded machine every program of
# the run waits on it. Uses the run's own prefix (WINEPREFIX, or the build's), whose server the test
# command has started already; skipped (77) where raising a priority is not allowed.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/env.sh"
if ! command -v wineserver >/dev/null 2>&1; then
  echo "skipped: no Wine here"
  exit 77
fi
# Whether this user may raise a priority: tried on a process of its own.
sleep 30 &
probe=$!
allowed=0
renice -n -1 -p "$probe" >/dev/null 2>&1 && allowed=1
kill "$probe"
if [ "$allowed" -eq 0 ]; then
  echo "skipped: this user may not raise a process's priority"
  exit 77
fi
morvane_start_wine >/dev/null 2>&1
server="$(morvane_wineserver_pid)" || { echo "FAILED: no Wine server runs for $WINEPREFIX"; exit 1; }
nice="$(ps -o ni= -p "$server" | tr -d ' ')"
if [ "$nice" -ge 0 ]; then
  echo "FAILED: the Wine server of $WINEPREFIX (process $server) runs at nice $nice, no higher than the programs"
  exit 1
fi
echo "ok: the Wine server of $WINEPREFIX (process $server) runs at nice $nice"
