#!/usr/bin/env bash
# The dialogs as a screen reader meets them over the session's accessibility bus: the colour
# drop-down's German names, the plug-ins' About cells as named buttons that Space presses,
# the about box's version and column names, and a calculation's result as a notification.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"

start_session
start_accessibility_bus

folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN01.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
start_main_window "$folder"
probe wait Fiskalo 15 || { e2e_fail "the program is not on the accessibility bus"; e2e_finish; }

# Ctrl+Enter in the gross field: the result appears as a notification with its text.
probe watch-shown Fiskalo 18 "$E2E_TMP/shown.txt" &
watcher=$!
wait_for 15 grep -q listening "$E2E_TMP/shown.txt"
xdotool key ctrl+a BackSpace
xdotool type --delay 12 "100"
xdotool key Tab ctrl+Return
wait_for 15 grep -q "^notification|Ergebnis" "$E2E_TMP/shown.txt" || true
check_contains "the result is shown to the screen reader as a notification" \
  "$(cat "$E2E_TMP/shown.txt")" "notification|Ergebnis: Brutto-Betrag 119"
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true

# The settings dialog: each colour has a German name, the box tells the current one.
xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key e
if wait_window "Einstellungen"; then
  tree=$(probe tree Fiskalo)
  for name in Schwarz Rot Grün Markierungsfarbe Magenta; do
    check_contains "a colour named '$name'" "$tree" "|$name|"
  done
  check_contains "the colour box tells its colour in German" "$tree" "combo box|Rot|Rot|"
  xdotool key Escape
fi

# The installed plug-ins: the About cell is a named button; Space on it shows the About.
click_at "$main" 128 $(($(menu_height "$main") / 2))
xdotool key Up Return
if wait_window "Installierte PlugIns"; then
  list=$WINDOW
  tree=$(probe tree Fiskalo)
  check_contains "the About cell is a named button" "$tree" "push button|About-Dialog des PlugIns Trace"
  check "no cell reads as a bare number" "$(grep -c '^table cell|0|' <<<"$tree" || true)" "0"
  xdotool key Right Right Right Right Right space
  wait_for 15 grep -q "_DoShowAbout" "$folder/trace.txt" || e2e_fail "Space did not press About"
  screenshot "$list" accessibility-plugins
  xdotool key Escape
fi

# The about box: the version is an object of its own, the columns have names.
xdotool windowactivate --sync "$main"
open_menu alt+h
xdotool key a
if wait_window "Über das Programm"; then
  about=$WINDOW
  tree=$(probe tree Fiskalo)
  check_contains "the version is readable" "$tree" "label|Programmversion 2.1|"
  check_contains "the first column is named" "$tree" "column header|Eigenschaft|"
  check_contains "the second column is named" "$tree" "column header|Wert|"
  xdotool windowactivate --sync "$about"
  xdotool key alt+F4
fi

program_running || e2e_fail "the program ended"
e2e_finish
