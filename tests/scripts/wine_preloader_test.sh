#!/usr/bin/env bash
# Every Windows process of a run starts through Wine's preloader, which reserves the regions Wine
# needs at fixed addresses before anything else is loaded: without it the heap of a new process now
# and then lies where the shared user data must go, and the process dies at its start, a tool the
# Build road or a test starts as well as a test program. Looks at the processes of the run's own
# prefix (WINEPREFIX, or the build's) that its start left running, Wine's services started by a
# Windows program among them; skipped (77) without Wine.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/env.sh"
if ! command -v wineserver >/dev/null 2>&1; then
  echo "skipped: no Wine here"
  exit 77
fi
morvane_start_wine >/dev/null 2>&1
# The Windows processes of the prefix are Wine's loader or its preloader; a process seen in the
# moment between the loader's start and its exec of the preloader (the run's other programs start
# all the time) is looked at again.
loader_of() {
  local exe
  exe="$(readlink "/proc/$1/exe" 2>/dev/null)" || return 1
  { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || return 1
  echo "${exe##*/}"
}
through_preloader() {
  case "$1" in wine-preloader* | wine64-preloader*) return 0 ;; esac
  return 1
}
seen=0
bad=0
for pid in $(pgrep -f '\.exe'); do
  loader="$(loader_of "$pid")" || continue
  case "$loader" in
    wine | wine64 | wine-preloader* | wine64-preloader*) ;;
    *) continue ;;
  esac
  for _ in $(seq 1 50); do
    through_preloader "$loader" && break
    sleep 0.1
    loader="$(loader_of "$pid")" || break
  done
  # A process that ended meanwhile tells nothing.
  [ -n "$loader" ] || continue
  seen=$((seen + 1))
  if ! through_preloader "$loader"; then
    echo "FAILED: $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | sed 's/ *$//') (process $pid) runs as $loader, not through Wine's preloader"
    bad=1
  fi
done
if [ "$seen" -eq 0 ]; then
  echo "FAILED: no Windows process of $WINEPREFIX runs"
  exit 1
fi
[ "$bad" -eq 0 ] || exit 1
echo "ok: the $seen Windows processes of $WINEPREFIX run through Wine's preloader"
