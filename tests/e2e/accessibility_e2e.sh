#!/usr/bin/env bash
# The program as a screen reader meets it, over the session's own accessibility bus: the
# word at the end of a field answers at once (it froze the program), the fields carry their
# full names, the modified mark is told, and a calculation's result reaches the focused field.
source "$(dirname "$0")/lib.sh"

start_session
start_accessibility_bus

folder="$E2E_TMP/program"
make_program_folder "$folder"
start_main_window "$folder"
probe wait Fiskalo 15 || { e2e_fail "the program is not on the accessibility bus"; e2e_finish; }

# Type 100 into the net field; then ask for the word at its very end, as Ctrl+Right does.
xdotool key ctrl+a BackSpace
xdotool type --delay 12 "100"
xdotool key Home
check "the word at the end of the net field" "$(probe segment Fiskalo text Netto-Betrag word)" "0 3 100"
check "the character at the end" "$(probe segment Fiskalo text Netto-Betrag char)" "3 3 "
check "the program still answers" "$(probe text Fiskalo text Netto-Betrag)" "100"
check_contains "the modified mark is told" \
  "$(probe description Fiskalo text Netto-Betrag)" "Wert geändert, noch nicht berechnet."

tree=$(probe tree Fiskalo)
for name in "Mehrwertsteuersatz in Prozent" "Anteil (Mehrwertsteuer-Betrag)" \
            "Berechneter Mehrwertsteuersatz in Prozent" "Brutto-Betrag"; do
  check_contains "a field named '$name'" "$tree" "text|$name|"
done
check_contains "the result field says it is read-only" \
  "$(grep '^text|Berechneter' <<<"$tree")" "read-only"

# Ctrl+Enter in the gross field: its description names the result, with an event for it.
probe watch Fiskalo 18 "$E2E_TMP/descriptions.txt" &
watcher=$!
wait_for 15 grep -q listening "$E2E_TMP/descriptions.txt"
xdotool key Tab ctrl+Return
wait_for 15 grep -q "^Brutto-Betrag|Ergebnis" "$E2E_TMP/descriptions.txt" || true
check_contains "the result reaches the screen reader" "$(cat "$E2E_TMP/descriptions.txt")" \
  "Brutto-Betrag|Ergebnis: Brutto-Betrag 119; Anteil (Mehrwertsteuer-Betrag) 19;"
check "the mark is gone after the calculation" \
  "$(probe description Fiskalo text Netto-Betrag | grep -c 'noch nicht berechnet' || true)" "0"
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true

screenshot "$main" accessibility
program_running || e2e_fail "the program ended"
e2e_finish
