#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (12 or later).
# Only missing packages are installed, so a second run is quick.
set -euo pipefail

# wine64-preloader: without it every Wine process reserves its fixed regions (the shared user data
# at 0x7ffe0000 among them) only after the C library is loaded, and the heap, placed anywhere in
# the gigabyte above the loader, now and then lies there first: that process then dies at its start
# ("failed to map the shared user data"), which a program that starts hundreds (the Build road, the
# tests' runs of qbsp) meets sooner or later. The preloader reserves them before anything else.
packages=(cmake make g++-mingw-w64-x86-64-posix mingw-w64 mingw-w64-tools binutils-mingw-w64-x86-64
          wine wine64 wine64-preloader fonts-wine xvfb xauth googletest python3)

# One query for all of them: a process each is slow to start on a busy machine. dpkg-query names the
# packages it knows, installed or not, and fails for those it doesn't; either way they are missing.
installed=$'\n'"$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"$'\n'
missing=()
for p in "${packages[@]}"; do
  case "$installed" in
    *$'\n'"$p install ok installed"$'\n'*) ;;
    *) missing+=("$p") ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive

# Another program may hold the package manager for a few minutes (an install in another window, the
# upgrade a new system runs at its first boot): the install waits for it, as apt's own lock timeout
# lets it, rather than stop at once. apt-get install waits by itself and says so; apt-get update
# does not wait for the lock of the package lists, so it is tried again until that time is over.
lock_timeout="${MORVANE_APT_LOCK_TIMEOUT:-300}" # seconds
apt_options=(-o "DPkg::Lock::Timeout=$lock_timeout")

update_log="$(mktemp)"
trap 'rm -f "$update_log"' EXIT
waited=0
while :; do
  status=0
  # (In the C locale: the lock is known by its message.)
  $sudo env LC_ALL=C apt-get "${apt_options[@]}" update -q 2>&1 | tee "$update_log" || status=$?
  if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$update_log"; then
    break
  fi
  if [ "$waited" -ge "$lock_timeout" ]; then
    echo "Another program still holds the package manager after ${lock_timeout} s"
    break
  fi
  if [ "$waited" -eq 0 ]; then
    echo "Another program holds the package manager; waiting up to ${lock_timeout} s for it to finish"
  fi
  sleep 2
  waited=$((waited + 2))
done
# A mirror in mid-sync can fail one index; the install below still decides.
[ "$status" -eq 0 ] || echo "apt-get update reported errors; trying the install anyway"
$sudo apt-get "${apt_options[@]}" install -y -q --no-install-recommends "${missing[@]}"
