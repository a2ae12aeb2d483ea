#!/usr/bin/env bash
# The calculation tape as a bookkeeper uses it: three calculations, the tape opened by its
# key, saved as CSV through the file dialog, and read back by a spreadsheet's rules; a screen
# reader sees a table with named columns.
source "$(dirname "$0")/lib.sh"

start_session
start_accessibility_bus
folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\nThousandsSeparators=1\r\n' >"$folder/kelta.ini"
start_main_window "$folder"
probe wait Fiskalo 15 || e2e_fail "the program is not on the accessibility bus"

net_y=$((menu + 50))
# Ctrl+Enter in the gross field computes it from the net amount, in the net field the reverse.
type_into_field "$main" 50 "$net_y" "100"
xdotool key Tab ctrl+Return
check "first result" "$(read_field "$main" 320 "$net_y")" "119,00"
type_into_field "$main" 50 "$net_y" "2500"
xdotool key Tab ctrl+Return
check "second result" "$(read_field "$main" 320 "$net_y")" "2.975,00"
type_into_field "$main" 320 "$net_y" "119"
xdotool key shift+Tab ctrl+Return
check "third result" "$(read_field "$main" 50 "$net_y")" "100,00"

xdotool key ctrl+r
wait_window "Rechenstreifen" || { e2e_finish; exit 1; }
tape=$WINDOW
screenshot "$tape" tape-window

tree=$(probe tree Fiskalo)
printf '%s\n' "$tree" >"$E2E_ARTIFACTS/tape-atspi-tree.txt"
check_contains "a table for the screen reader" "$tree" "table|Rechenstreifen|"
for column in Zeit Netto MwSt-Satz MwSt-Anteil Brutto berechnet; do
  check_contains "column header $column" "$tree" "column header|$column|"
done
check_contains "the table has the focus" "$(grep '^table|Rechenstreifen|' <<<"$tree")" "focused"

# Ctrl+A and Ctrl+C in the table: every row as tab-separated text with its header.
copied=$(copy_with ctrl+a ctrl+c)
check "copied rows" "$(printf '%s' "$copied" | cut -f2-6 | tr '\t' '|')" \
  "$(printf '%s\n' 'Netto|MwSt-Satz|MwSt-Anteil|Brutto|berechnet' '100|19|19,00|119,00|Brutto' \
       '2500|19|475,00|2.975,00|Brutto' '100,00|19|19,00|119|Netto')"

# "Speichern unter..." by its access key; the file dialog takes a typed path.
xdotool key alt+s
wait_window "Rechenstreifen speichern unter" || { e2e_finish; exit 1; }
dialog=$WINDOW
screenshot "$dialog" tape-save-dialog
xdotool key ctrl+a
xdotool type --delay 12 "$E2E_TMP/steuer"
xdotool key Return
wait_window_gone "Rechenstreifen speichern unter" "the file dialog did not close"
wait_for 15 test -s "$E2E_TMP/steuer.csv" || e2e_fail "no file was written"

read_back() {
  /usr/bin/python3 - "$1" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for row in csv.reader(f, delimiter=";"):
        print("|".join(row[1:]))
PY
}
check "the file as a spreadsheet reads it" "$(read_back "$E2E_TMP/steuer.csv")" \
  "$(printf '%s\n' 'Netto|MwSt-Satz|MwSt-Anteil|Brutto|berechnet' '100|19|19,00|119,00|Brutto' \
       '2500|19|475,00|2.975,00|Brutto' '100,00|19|19,00|119|Netto')"
check "byte-order mark and CR LF" \
  "$(head -c 3 "$E2E_TMP/steuer.csv" | od -An -tx1 | tr -d ' '),$(grep -c $'\r$' "$E2E_TMP/steuer.csv")" \
  "efbbbf,4"

xdotool windowactivate --sync "$tape" key Escape
wait_for 15 window_hidden "$tape" || e2e_fail "Escape did not close the tape window"
close_by_alt_f4 "ended cleanly" "$main"
check "the window's place is kept in its own section" \
  "$(tr -d '\r' <"$folder/kelta.ini" | grep -c '^\[Rechenstreifen\]$')" "1"
e2e_finish
