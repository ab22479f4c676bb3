#!/usr/bin/env bash
# A program that a user runs carries no debug information in its image (cmake/MorvaneDebugInfo.cmake):
# its sections hold no .debug_ section, which Wine would read into memory at every start, and its
# debug link names a file beside it that holds that information for a debugger.
#
#   program_debug_info_test.sh OBJDUMP PROGRAM...
objdump="$1"
shift
failures=0
fail() {
  echo "FAILED: $1: $2"
  failures=$((failures + 1))
}
# The names of the sections of a PE file, one a line.
sections() {
  "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'
}
for program in "$@"; do
  before=$failures
  if [ ! -f "$program" ]; then
    fail "$program" "no such program"
    continue
  fi
  names="$(sections "$program")"
  in_image="$(grep '^\.debug_' <<<"$names" | tr '\n' ' ')"
  [ -z "$in_image" ] || fail "$program" "debug sections in the image: $in_image"
  if ! grep -qx '\.gnu_debuglink' <<<"$names"; then
    fail "$program" "no debug link"
    continue
  fi
  # The link's contents: the file's name, a NUL, padding, and a checksum.
  hex="$("$objdump" -s -j .gnu_debuglink "$program" |
    awk '/^ [0-9a-f]+ / { for (i = 2; i <= 5 && i < NF; ++i) printf "%s", $i }')"
  link=""
  for ((i = 0; i < ${#hex}; i += 2)); do
    byte="${hex:i:2}"
    [ "$byte" != 00 ] || break
    link+="$(printf "\\x$byte")"
  done
  debug="$(dirname "$program")/$link"
  if [ -z "$link" ] || [ ! -f "$debug" ]; then
    fail "$program" "its debug link names \"$link\", which is not beside it"
    continue
  fi
  grep -qx '\.debug_info' <<<"$(sections "$debug")" || fail "$program" "$link holds no debug information"
  [ "$failures" -gt "$before" ] || echo "ok: $program (debug information in $link)"
done
exit $((failures > 0))
