#!/usr/bin/env bash
# What the first opening of each window costs in resident memory: the program is started
# under Xvfb (with the plain C example plug-in), each dialog and window is opened once by keys (the terms by their link in the
# about box), and the growth of VmRSS is printed, with what stays after it is closed. A
# window that costs little here has moved its cost into start-up.
# Usage: bench/dialog_memory.sh [build folder, default build-release]
# (or cmake --build <folder> --target dialog_memory)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
artifacts=$(mktemp -d /tmp/fiskalo-dialog-memory-XXXXXX)
# The end-to-end harness: a private X session and the means to drive the program by keys.
source "$root/tests/e2e/lib.sh" "$build/bin/fiskalo" "$artifacts"
trap 'e2e_cleanup; rm -rf "$artifacts"' EXIT

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$build/bin/kelta.chm" "$folder/kelta.chm"
# The plain C example plug-in: without any the "PlugIns" menu, and with it the list, is hidden.
cp "$build/sdk/examples/PLUGIN02.DLL" "$folder/PLUGIN02.DLL"
start_main_window "$folder"
wait_picture_drawn "$main"

# The resident memory once the program has gone quiet: two equal readings a while apart.
resident() {
  local last now
  now=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")
  for _ in $(seq 20); do
    last=$now
    sleep 0.25
    now=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")
    [ "$now" != "$last" ] || break
  done
  echo "$now"
}

at_start=$(resident)
printf 'after start: %d KiB\n' "$at_start"
printf '%-28s %10s %14s\n' "first opening of" "costs KiB" "kept after KiB"

# measure NAME TITLE OPEN CLOSE: OPEN (a command) shows the window TITLE, CLOSE closes it;
# CLOSE "-" leaves it open (sets WINDOW).
measure() {
  local name=$1 title=$2 open=$3 close=$4 before shown after
  before=$(resident)
  eval "$open"
  wait_window "$title" || exit 1
  local window=$WINDOW
  wait_picture_drawn "$window"
  shown=$(resident)
  if [ "$close" = "-" ]; then
    printf '%-28s %10d %14s\n' "$name" $((shown - before)) "(kept open)"
    return
  fi
  xdotool windowactivate --sync "$window"
  eval "$close"
  wait_for 15 window_closed "$window" || { e2e_fail "$name did not close"; exit 1; }
  after=$(resident)
  printf '%-28s %10d %14d\n' "$name" $((shown - before)) $((after - before))
  xdotool windowactivate --sync "$main"
}

measure "settings" "Einstellungen" "open_menu alt+d; xdotool key e" "xdotool key Escape"
measure "help window (F1)" "Fiskalo-Hilfe" "xdotool key F1" "xdotool key Escape"
measure "tape window" "Rechenstreifen" "xdotool key ctrl+r" "xdotool key Escape"
# "PlugIns" has no access key: F10 opens "Datei", two menus to the right, its last item.
measure "installed plug-ins" "Installierte PlugIns" \
  "open_menu F10; xdotool key Right Right Up Return" "xdotool key Escape"
measure "update wizard" "Update-Prüfung" "open_menu alt+h; xdotool key u" "xdotool key alt+F4"
# The terms open from the about box's link; the about box stays open while they are measured.
measure "about box" "Über das Programm" "open_menu alt+h; xdotool key a" -
about=$WINDOW
measure "terms (from the about box)" "Nutzungsbedingungen & Hinweise" \
  "click_at \$about 80 165" "xdotool key Escape"
xdotool windowactivate --sync "$about" key Escape
wait_for 15 window_closed "$about" || e2e_fail "the about box did not close"
at_end=$(resident)
printf 'after all: %d KiB (%d more than after start)\n' "$at_end" $((at_end - at_start))
[ "$E2E_FAILURES" -eq 0 ]
