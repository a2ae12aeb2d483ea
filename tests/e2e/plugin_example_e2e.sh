#!/usr/bin/env bash
# The example plug-in "MwSt-Tabelle" reads the net amount with the program's decimal
# separator (Dezimaltrennzeichen in kelta.ini): "." gives the same amounts as ",", never
# amounts a thousand times too large.
source "$(dirname "$0")/lib.sh"

example="$(cd "$(dirname "$E2E_PROGRAM")/../sdk/examples" && pwd)/PLUGIN01.DLL"
[ -f "$example" ] || e2e_fail "the example plug-in is not built: $example"
start_session
start_accessibility_bus # the box is the plug-in's own QMessageBox: its text is read over AT-SPI

while IFS='|' read -r separator typed net gross share; do
  folder="$E2E_TMP/program$separator"
  make_program_folder "$folder"
  cp "$example" "$folder/PLUGIN01.DLL"
  printf '[Einstellungen]\r\nDezimaltrennzeichen=%s\r\n' "$separator" >"$folder/kelta.ini"
  start_main_window "$folder"
  type_into_field "$main" 50 $((menu + 50)) "$typed"
  click_at "$main" 128 $((menu / 2)) # "PlugIns"
  xdotool key Down Return
  if wait_window "MwSt-Tabelle"; then
    text=$(probe tree Fiskalo)
    screenshot "$WINDOW" "plugin-example-$separator"
    check_contains "'$separator': the net amount" "$text" "Netto: $net"
    check_contains "'$separator': 19 %" "$text" "19 %: brutto $gross, MwSt $share"
    xdotool key Return
    wait_window_gone "MwSt-Tabelle" "the table did not close"
  fi
  close_by_alt_f4 "'$separator': closed cleanly" "$main"
done <<'TABLE'
,|1000,5|1000,50|1190,60|190,09
.|1000.5|1000.50|1190.60|190.09
TABLE
e2e_finish
