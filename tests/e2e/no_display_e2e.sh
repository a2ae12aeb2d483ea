#!/usr/bin/env bash
# Started without any display, the program says so in one line instead of a Qt error dump.
program=${1:?usage: $0 <path to fiskalo>}
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
failures=0
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; failures=1; }
[ "$(wc -l <<<"$output")" -eq 1 ] || { echo "FAIL: more than one line: $output"; failures=1; }
[[ "$output" == *"Keine grafische Sitzung"* ]] || { echo "FAIL: unclear message: $output"; failures=1; }
echo "$output"
exit $failures
