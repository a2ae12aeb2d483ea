#!/usr/bin/env bash
# A plug-in that crashes when its menu entry is clicked costs one run, never the next: the
# restart names it, "Ja" switches off only that plug-in, the other one still works, and the
# error log says which file and which call the last run died in.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$built_plugins/BROKEN.DLL" "$folder/PLUGIN01.DLL"
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN02.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
export FISKALO_TEST_BROKEN_CALL=_DoMenuClick FISKALO_TEST_BROKEN_HOW=crash

# open_plugin_entry N: picks the N-th entry of the "PlugIns" menu (right of "Bearbeiten")
open_plugin_entry() {
  xdotool windowactivate --sync "$main"
  click_at "$main" 128 $((menu / 2))
  local step
  for ((step = 0; step < $1; step++)); do xdotool key Down; done
  xdotool key Return
}

start_main_window "$folder"
open_plugin_entry 1
wait_for_program_end 15
check "the crash ends the run" "$([ "$PROGRAM_STATUS" != 0 ] && [ "$PROGRAM_STATUS" != timeout ] && echo ended)" "ended"
check "the marker names the file and the call" \
  "$(grep -h -e '^file=' -e '^call=' "$folder"/PlugInAufruf-*.txt 2>/dev/null | paste -sd' ')" \
  "file=$folder/PLUGIN01.DLL call=_DoMenuClick"

# The next start asks once, in German, about just that plug-in.
start_program "$folder"
if wait_window "PlugIn abgestürzt"; then
  question=$WINDOW
  screenshot "$question" plugin-crash-question
  text=$(read_message_box "$question")
  check_contains "the question names the file" "$text" "$folder/PLUGIN01.DLL"
  check_contains "the question names the call" "$text" "(Aufruf _DoMenuClick)"
  check_contains "the question asks" "$text" "Soll dieses PlugIn abgeschaltet werden?"
  xdotool windowactivate --sync "$question" key Return # "&Ja" is the default
fi
wait_window "Fiskalo 2.1"
main=$WINDOW
check_contains "the error log names file and call" "$(cat "$folder/ErrorLog.txt")" \
  "im PlugIn $folder/PLUGIN01.DLL beim Aufruf _DoMenuClick beendet"
check_contains "switched off in kelta.ini" "$(tr -d '\r' <"$folder/kelta.ini")" \
  "[Fiskalo.AbgeschaltetePlugIns]
Anzahl=1
Datei1=$folder/PLUGIN01.DLL"

# Only the other plug-in is in the menu now; its entry works.
open_plugin_entry 1
wait_for 10 grep -q "PLUGIN02.DLL _DoMenuClick" "$folder/trace.txt" || e2e_fail "the other plug-in's entry did nothing"
check "still running" "$(program_running && echo yes)" "yes"

# "Installierte PlugIns..." lists the switched-off one after the loaded one.
open_plugin_entry 2 # the separator is skipped
if wait_window "Installierte PlugIns"; then
  screenshot "$WINDOW" plugin-switched-off
  xdotool key Escape
fi
close_by_alt_f4 "closed cleanly" "$main"

# A third start: no question again.
start_main_window "$folder"
check "asked only once" "$(window_id 'PlugIn abgestürzt')" ""
xdotool windowactivate --sync "$main" key alt+F4
wait_for_program_end 15
e2e_finish
