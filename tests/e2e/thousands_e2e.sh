#!/usr/bin/env bash
# Thousands separators switched on in kelta.ini: an amount pasted as an invoice writes it
# ("1.234,56", also with its "€" or a spreadsheet's line break) is read, Ctrl+Enter gives the
# gross amount grouped; Alt+E in the net field
# changes nothing, and a misplaced separator is answered by the "Fehler" box.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\nVAT=19\r\nThousandsSeparators=1\r\n' >"$folder/kelta.ini"
start_main_window "$folder"

# Paste into the net field, then Ctrl+Enter in the gross field.
put_on_clipboard "1.234,56"
click_at "$main" 50 $((menu + 50))
xdotool key ctrl+a ctrl+v
check "the pasted grouped amount stands in the net field" "$(copy_focused)" "1.234,56"
xdotool key Tab ctrl+Return
check "gross amount at 19 %, grouped" "$(copy_focused)" "1.469,13"
check "VAT share" "$(read_field "$main" 215 $((menu + 42)))" "234,57"
screenshot "$main" thousands-after-gross

# Amounts as they are copied: a spreadsheet cell with its line break, an invoice's amount with
# its currency sign. Ctrl+V into the net field, Ctrl+Enter in the gross field.
for copied in $'1234,56\n' '1.234,56 €'; do
  shown=$(printf '%q' "$copied")
  click_at "$main" 50 $((menu + 50))
  put_on_clipboard "$copied"
  xdotool key ctrl+a ctrl+v
  # Without its line break or its sign; grouped as it was copied.
  check "$shown pasted as the amount" "$(copy_focused)" "$(printf '%s' "${copied% €}" | tr -d '\n')"
  xdotool key Tab ctrl+a 0 ctrl+Return
  check "$shown: gross amount" "$(copy_focused)" "1.469,13"
done
check "no error box for a copied amount" "$(xdotool search --onlyvisible --name '^Fehler$' | wc -l)" "0"

# Alt+E between digits is no exponent: the field keeps what it had.
click_at "$main" 50 $((menu + 50))
xdotool key End alt+e
check "Alt+E in the net field changes nothing" "$(copy_focused)" "1.234,56"

# A point where no group ends is no number: the box, and the gross field keeps its amount.
type_into_field "$main" 50 $((menu + 50)) "12.50"
check "the separator key is accepted" "$(copy_focused)" "12.50"
xdotool key Tab ctrl+Return
if wait_window "Fehler"; then
  check_contains "error box text" "$(read_message_box "$WINDOW")" \
    'Der Wert im Feld "Netto-Betrag" ist nicht korrekt.'
  xdotool key Return
  wait_window_gone "Fehler" "the error box did not close"
fi
check "gross field unchanged after the error" "$(read_field "$main" 320 $((menu + 50)))" "1.469,13"

close_by_alt_f4 "program ended cleanly" "$main"
check_contains "the option is kept" "$(cat "$folder/kelta.ini")" "ThousandsSeparators=1"
e2e_finish
