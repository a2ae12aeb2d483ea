#!/usr/bin/env bash
# One plug-in's failure is its own: a plug-in that throws in _DoClose neither costs a correct
# one its _DoClose nor the program its clean exit, not even beside a plug-in that leaves its
# widget behind; the failure is one box that names the plug-in. And a logout (SIGTERM, or the
# display going away) is a closing that nothing can refuse: the settings are written and every
# plug-in is closed.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"
start_session

# 1. PLUGIN01 throws in _DoClose; PLUGIN02 deletes its widget in _DoClose; PLUGIN03 leaves
#    its window behind. The exit is clean and PLUGIN02 was closed.
folder="$E2E_TMP/closing"
make_program_folder "$folder"
cp "$built_plugins/BROKEN.DLL" "$folder/PLUGIN01.DLL"
cp "$built_plugins/TIDY.DLL" "$folder/PLUGIN02.DLL"
cp "$built_plugins/LEFTOVER.DLL" "$folder/PLUGIN03.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
FISKALO_TEST_BROKEN_CALL=_DoClose FISKALO_TEST_BROKEN_HOW=throw start_main_window "$folder"
wait_for 10 grep -q "PLUGIN02.DLL _DoCreate" "$folder/trace.txt" || e2e_fail "no _DoCreate"
before=$(other_windows)
xdotool key alt+F4
if wait_window "Fehler im PlugIn"; then
  box=$WINDOW
  screenshot "$box" plugin-failure-one-box
  text=$(read_message_box "$box")
  check_contains "the box names the plug-in by its menu caption" "$text" "Im PlugIn \"Kaputt\""
  check_contains "and by its file and call" "$text" "$folder/PLUGIN01.DLL
ist beim Aufruf _DoClose ein Fehler aufgetreten:
kaputt."
  check_contains "and asks about switching it off" "$text" "Soll dieses PlugIn abgeschaltet werden?"
  check "no second box for the same failure" "$(window_shown "Unerwarteter Fehler" && echo yes || echo no)" "no"
  xdotool windowactivate --sync "$box" key Escape # counts as "Nein"
fi
wait_for_program_end 20
check "a clean exit after a plug-in's failure in _DoClose" "$PROGRAM_STATUS" "0"
check "the correct plug-in got its _DoClose" "$(grep -c 'PLUGIN02.DLL _DoClose' "$folder/trace.txt")" "1"
check_contains "the error log names the plug-in and the call" "$(cat "$folder/ErrorLog.txt")" \
  "Ausnahme im PlugIn $folder/PLUGIN01.DLL beim Aufruf _DoClose: kaputt"
check "the error log has no handler's line for it" "$(grep -c 'gemeldet von' "$folder/ErrorLog.txt")" "0"
unset before

# 2. SIGTERM (a logout) while the program is idle: the changed rate is kept, the plug-in
#    gets its _DoClose, and the next start shows the rate.
folder="$E2E_TMP/logout"
make_program_folder "$folder"
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN01.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
start_main_window "$folder"
type_into_field "$main" 215 $((menu + 18)) "7"
check "the rate was typed" "$(read_field "$main" 215 $((menu + 18)))" "7"
kill -TERM "$PROGRAM_PID"
wait_for_program_end 15
check "ended cleanly by SIGTERM" "$PROGRAM_STATUS" "0"
check_contains "the rate is kept" "$(tr -d '\r' <"$folder/kelta.ini")" "VAT=7"
check "the plug-in was closed" "$(grep -c 'PLUGIN01.DLL _DoClose' "$folder/trace.txt")" "1"
check "and released" "$(tail -n1 "$folder/trace.txt" | awk '{print $2}')" "_DoClose"
start_main_window "$folder"
check "the next start shows the rate" "$(read_field "$main" 215 $((menu + 18)))" "7"

# 3. A second SIGTERM while the first close waits for a plug-in that hangs ends at once.
cp "$built_plugins/BROKEN.DLL" "$folder/PLUGIN02.DLL"
close_by_alt_f4 "closed before the hanging plug-in is added" "$main"
FISKALO_TEST_BROKEN_CALL=_DoClose FISKALO_TEST_BROKEN_HOW=sleep:60000 start_main_window "$folder"
kill -TERM "$PROGRAM_PID"
wait_for 10 grep -q "PLUGIN01.DLL _DoClose" "$folder/trace.txt" || true
kill -TERM "$PROGRAM_PID" 2>/dev/null || true
wait_for_program_end 10
check "a second SIGTERM ends it as SIGTERM does" "$PROGRAM_STATUS" "143"
check_contains "the settings were still written first" "$(tr -d '\r' <"$folder/kelta.ini")" "VAT=7"

# 4. A plug-in hanging in _DoClose after one SIGTERM: the bound ends the program. The run
#    before ended from outside: the next start only notes it, asking nothing.
FISKALO_TEST_BROKEN_CALL=_DoClose FISKALO_TEST_BROKEN_HOW=sleep:60000 start_main_window "$folder"
check_contains "the outside end was noted" "$(cat "$folder/ErrorLog.txt")" \
  "von außen beendet (Signal 15), während das PlugIn $folder/PLUGIN02.DLL lief (beim Aufruf _DoClose)"
started=$SECONDS
kill -TERM "$PROGRAM_PID"
wait_for_program_end 20
check "a hanging plug-in cannot hold a logout" "$PROGRAM_STATUS" "143"
check "within the bound" "$([ $((SECONDS - started)) -le 15 ] && echo yes)" "yes"

# 5. The display goes away under the program (a logout that ends the X server first): Qt
#    ends the process, but the changed rate is written and the plug-in closed first. The
#    session ends with it, so this comes last.
rm "$folder/PLUGIN02.DLL"
: >"$folder/trace.txt"
start_program "$folder"
# The run before was ended by the bound inside PLUGIN02's _DoClose: that one is asked about.
if wait_window "PlugIn hing oder wurde beendet" 30; then
  check_contains "the hanging plug-in is named" "$(read_message_box "$WINDOW")" "$folder/PLUGIN02.DLL"
  xdotool windowactivate --sync "$WINDOW" key Escape # "Nein"
fi
wait_window "Fiskalo 2.1" 30
main=$WINDOW
menu=$(menu_height "$main")
xdotool windowactivate --sync "$main"
type_into_field "$main" 215 $((menu + 18)) "5"
check "the rate was typed before the display went" "$(read_field "$main" 215 $((menu + 18)))" "5"
kill -TERM "${E2E_PIDS[0]}" # the session's X server
wait_for_program_end 15
check "the program ended with its display" "$([ "$PROGRAM_STATUS" != timeout ] && echo yes)" "yes"
check_contains "the rate is kept" "$(tr -d '\r' <"$folder/kelta.ini")" "VAT=5"
check "the plug-in was closed" "$(grep -c 'PLUGIN01.DLL _DoClose' "$folder/trace.txt")" "1"
e2e_finish
