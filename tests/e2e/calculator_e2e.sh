#!/usr/bin/env bash
# The calculator as a person uses it: type a net amount, press the gross field's button,
# read the results back; an invalid net amount is answered by the "Fehler" box.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
start_main_window "$folder"

type_into_field "$main" 50 $((menu + 50)) "100"
click_at "$main" 376 $((menu + 50)) # the gross field's button
check "gross amount" "$(read_field "$main" 320 $((menu + 50)))" "119"
check "VAT share" "$(read_field "$main" 215 $((menu + 42)))" "19"
check "computed rate" "$(read_field "$main" 215 $((menu + 66)))" "19"
check "net amount kept" "$(read_field "$main" 50 $((menu + 50)))" "100"
screenshot "$main" calculator-after-gross

type_into_field "$main" 50 $((menu + 50)) ",,5a"
check "key filter keeps one separator and no letters" "$(read_field "$main" 50 $((menu + 50)))" ",5"

xdotool key ctrl+a BackSpace
click_at "$main" 376 $((menu + 50))
if wait_window "Fehler"; then
  box=$WINDOW
  screenshot "$box" error-box
  check_contains "error box text" "$(read_message_box "$box")" \
    'Der Wert im Feld "Netto-Betrag" ist nicht korrekt.'
  xdotool key Return
  wait_window_gone "Fehler" "the error box did not close"
fi
check "gross field unchanged after the error" "$(read_field "$main" 320 $((menu + 50)))" "119"

close_by_alt_f4 "program ended cleanly"
e2e_finish
