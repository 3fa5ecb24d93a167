#!/bin/sh
# Runs a program's link for the web and fails it when Asyncify's list of functions
# that never wait (web_never_waits.txt) names one that the program no longer has: a
# renamed function would silently be instrumented again. A failed link leaves no
# program behind, so that the next build links again.
output=$("$@" 2>&1)
status=$?
[ -z "$output" ] || printf '%s\n' "$output"
case $status:$output in
  0:*"non-matching pattern"*)
    echo "web_link.sh: cmake/web_never_waits.txt names a function that the program does not have" >&2
    status=1 ;;
esac
if [ "$status" -ne 0 ]; then
  while [ $# -gt 1 ]; do
    if [ "$1" = -o ]; then rm -f "$2"; fi
    shift
  done
fi
exit "$status"
