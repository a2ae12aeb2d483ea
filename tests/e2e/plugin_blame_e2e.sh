#!/usr/bin/env bash
# Only what a plug-in does is blamed on it: a run closed from outside while its modal box was
# open asks nothing; a crash in its own timer after _DoCreate names it at the next start; an
# exception in _DoCreate names it at once; a switched-off file that was rebuilt loads again.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"
start_session

# open_plugin_entry N: picks the N-th entry of the "PlugIns" menu (right of "Bearbeiten")
open_plugin_entry() {
  xdotool windowactivate --sync "$main"
  click_at "$main" 128 $((menu / 2))
  local step
  for ((step = 0; step < $1; step++)); do xdotool key Down; done
  xdotool key Return
}

no_question() {
  [ -z "$(window_id 'PlugIn abgestürzt')" ] && [ -z "$(window_id 'PlugIn hing oder wurde beendet')" ]
}

# 1. SIGTERM (a logout) while the plug-in's modal box is open: the box is cancelled, the call
#    returns, and the program closes as at "Beenden", blaming nobody.
folder="$E2E_TMP/term"
make_program_folder "$folder"
cp "$built_plugins/MODAL.DLL" "$folder/PLUGIN01.DLL"
start_main_window "$folder"
open_plugin_entry 1
wait_window "Modal"
screenshot "$WINDOW" plugin-modal-open
kill -TERM "$PROGRAM_PID"
wait_for_program_end 15
check "SIGTERM closes the run cleanly" "$PROGRAM_STATUS" "0"
check "the settings were written" "$(grep -c '^MinimizeToTray=' "$folder/kelta.ini")" "1"
check "no marker is left: the call had returned" "$(ls "$folder"/PlugInAufruf-*.txt 2>/dev/null | wc -l)" "0"
start_main_window "$folder"
check "no question after SIGTERM" "$(no_question && echo none)" "none"
check "no dead run to tell of" "$(cat "$folder/ErrorLog.txt" 2>/dev/null | grep -c 'Der letzte Programmlauf')" "0"
check "nothing switched off" "$(grep -c AbgeschaltetePlugIns "$folder/kelta.ini")" "0"
close_by_alt_f4 "closed cleanly" "$main"

# 2. The plug-in's own timer crashes after _DoCreate has returned.
folder="$E2E_TMP/timer"
make_program_folder "$folder"
cp "$built_plugins/MODAL.DLL" "$folder/PLUGIN01.DLL"
cp "$built_plugins/NONE.DLL" "$folder/PLUGIN02.DLL"
FISKALO_TEST_TIMER_CRASH=500 start_program "$folder"
wait_for_program_end 30
check "the timer's crash ends the run" \
  "$([ "$PROGRAM_STATUS" != 0 ] && [ "$PROGRAM_STATUS" != timeout ] && echo ended)" "ended"
check "the marker names the plug-in, outside any call" \
  "$(grep -h -e '^file=' -e '^call=' -e '^ende=' "$folder"/PlugInAufruf-*.txt 2>/dev/null | paste -sd' ')" \
  "file=$folder/PLUGIN01.DLL call= ende=absturz:11"
start_program "$folder"
if wait_window "PlugIn abgestürzt"; then
  question=$WINDOW
  screenshot "$question" plugin-timer-crash-question
  text=$(read_message_box "$question")
  check_contains "the question names the file" "$text" "$folder/PLUGIN01.DLL"
  check_contains "the question says outside a call" "$text" "außerhalb eines Aufrufs"
  check_contains "only Ja and Nein" "$text" "Ja   Nein
---"
  xdotool windowactivate --sync "$question" key Return # "&Ja" is the default
fi
wait_window "Fiskalo 2.1"
main=$WINDOW
check_contains "switched off in kelta.ini" "$(tr -d '\r' <"$folder/kelta.ini")" \
  "Datei1=$folder/PLUGIN01.DLL"
check_contains "the error log names it" "$(cat "$folder/ErrorLog.txt")" \
  "im PlugIn $folder/PLUGIN01.DLL außerhalb eines Aufrufs beendet (Absturz, Signal 11)"
close_by_alt_f4 "closed cleanly after switching it off" "$main"

# 3. An exception leaves _DoCreate: one box names the plug-in and asks about that file.
folder="$E2E_TMP/exception"
make_program_folder "$folder"
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN01.DLL"
cp "$built_plugins/BROKEN.DLL" "$folder/PLUGIN02.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
FISKALO_TEST_BROKEN_CALL=_DoCreate FISKALO_TEST_BROKEN_HOW=throw start_program "$folder"
if wait_window "Fehler im PlugIn"; then
  question=$WINDOW
  screenshot "$question" plugin-exception-question
  text=$(read_message_box "$question")
  check_contains "the box names the plug-in, the file and the call" "$text" \
    "Im PlugIn \"Kaputt\"
$folder/PLUGIN02.DLL
ist beim Aufruf _DoCreate ein Fehler aufgetreten:
kaputt."
  check "no handler's box besides" "$(window_shown "Unerwarteter Fehler" && echo yes || echo no)" "no"
  check_contains "only Ja and Nein" "$text" "Ja   Nein
---"
  xdotool windowactivate --sync "$question" key Return
fi
wait_window "Fiskalo 2.1"
main=$WINDOW
check_contains "the error log names file and call" "$(cat "$folder/ErrorLog.txt")" \
  "Ausnahme im PlugIn $folder/PLUGIN02.DLL beim Aufruf _DoCreate: kaputt"
check_contains "switched off in kelta.ini" "$(tr -d '\r' <"$folder/kelta.ini")" \
  "Datei1=$folder/PLUGIN02.DLL"
close_by_alt_f4 "closed cleanly" "$main"

# 4. The switched-off file is rebuilt (here: replaced by another build): it loads again.
start_main_window "$folder"
check "unchanged, it stays off" "$(grep -c 'PLUGIN02.DLL _DoCreate' "$folder/trace.txt")" "0"
xdotool windowactivate --sync "$main" key alt+F4
wait_for_program_end 15
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN02.DLL"
start_main_window "$folder"
check "rebuilt, it loads again" "$(grep -c 'PLUGIN02.DLL _DoCreate' "$folder/trace.txt")" "1"
check_contains "the error log says so" "$(cat "$folder/ErrorLog.txt")" \
  "Das abgeschaltete PlugIn $folder/PLUGIN02.DLL wurde seither geändert und wird wieder geladen."
check "no longer listed" "$(grep -c "PLUGIN02" "$folder/kelta.ini")" "0"
close_by_alt_f4 "closed cleanly at last" "$main"
e2e_finish
