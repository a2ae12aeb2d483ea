#!/usr/bin/env bash
# Rich text as a screen reader meets it, over the session's own accessibility bus: the about
# box's text with its links as children that a screen reader presses (the terms link opens
# the viewer), and the help window as a named window whose page is a document with its
# pictures' words and links; pressing a link there shows the linked page.
source "$(dirname "$0")/lib.sh"
# The rich-text questions, through the same Python as probe.
rich() { timeout 20 /usr/bin/python3 -W ignore::DeprecationWarning "$E2E_DIR/atspi_richtext.py" "$@"; }

start_session
start_accessibility_bus

folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$(dirname "$E2E_PROGRAM")/kelta.chm" "$folder/kelta.chm"
start_main_window "$folder" || { e2e_finish; exit 1; }
probe wait Fiskalo 15 || { e2e_fail "the program is not on the accessibility bus"; e2e_finish; exit 1; }

# The about box: its first page's text and its two links.
xdotool windowactivate --sync "$main"
open_menu alt+h || { e2e_finish; exit 1; }
xdotool key a
wait_window "Über das Programm" || { e2e_finish; exit 1; }
about=$WINDOW
check_contains "the about text is read" "$(rich named Fiskalo label 'Nutzungsbedingungen')" \
  "Die Nutzungsbedingungen für dieses Programm können Sie hier einsehen."
check "the about text's links" "$(rich links Fiskalo label 'Nutzungsbedingungen')" \
  "$(printf 'Nutzungsbedingungen|Press\nhier einsehen|Press')"
check "the mail link" "$(rich links Fiskalo label 'Per E-Mail' | cut -d'|' -f1)" \
  "support@fiskalo.example.org"
# The press returns at once, and the terms viewer opens as after a click.
check "the press returns" "$(rich press Fiskalo label 'Nutzungsbedingungen' 'hier einsehen' && echo pressed)" "pressed"
if wait_window "Nutzungsbedingungen & Hinweise"; then
  viewer=$WINDOW
  screenshot "$viewer" richtext-terms-by-press
  xdotool windowactivate --sync "$viewer"
  xdotool key Escape
  wait_window_gone "Nutzungsbedingungen & Hinweise" "Esc did not close the viewer"
fi
xdotool windowactivate --sync "$about"
xdotool key alt+F4
wait_window_gone "Über das Programm" "the about box did not close"

# The help window: a frame with its title, the page a document named by the page's title.
xdotool windowactivate --sync "$main"
xdotool key F1
wait_window "Fiskalo-Hilfe" || { e2e_finish; exit 1; }
help=$WINDOW
wait_for 15 rich window Fiskalo Fiskalo-Hilfe || true
check "the help window's role" "$(rich window Fiskalo Fiskalo-Hilfe)" "frame"
page=$(rich named Fiskalo 'document frame' 'Das Hauptfenster')
check_contains "the page is a document named by its title" "$page" "document frame|Das Hauptfenster|"
check_contains "the picture is read as its words" "$page" "Das Hauptfenster nach einer Berechnung"
check "no bare picture character" "$(grep -c $'\uFFFC' <<<"$page" || true)" "0"
check_contains "the page's links" "$(rich links Fiskalo 'document frame' 'Das Hauptfenster')" \
  "Wie Fiskalo rundet|Press"
# Tab to the page's first link and follow it with Return: the screen reader hears the link,
# then the new page, and the focus is not reported on the contents tree.
xdotool windowactivate --sync "$help"
rich focus Fiskalo 18 "$E2E_TMP/focus.txt" &
watcher=$!
wait_for 15 grep -q listening "$E2E_TMP/focus.txt"
xdotool key Tab
wait_for 15 grep -q "^link|" "$E2E_TMP/focus.txt" || e2e_fail "Tab told the screen reader no link"
xdotool key Return
wait_for 15 rich named Fiskalo 'document frame' 'Die Einstellungen' ||
  e2e_fail "Return on the first link did not show its page"
sleep 0.5 # time for a late focus event on the tree, which must not come
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
focus_log=$(cat "$E2E_TMP/focus.txt")
cp "$E2E_TMP/focus.txt" "$E2E_ARTIFACTS/richtext-help-focus.txt"
check_contains "Tab reaches the link" "$focus_log" "link|MwSt.-Satz beim Beenden merken"
check "the last focus is the new page" "$(tail -n1 <<<"$focus_log")" "document frame|Die Einstellungen"
check "the contents tree is never reported focused" \
  "$(grep -c -e '^tree' -e '^table cell' <<<"$focus_log" || true)" "0"
xdotool key alt+z
wait_for 15 rich named Fiskalo 'document frame' 'Das Hauptfenster' ||
  e2e_fail "back did not return to the first page"

rich press Fiskalo 'document frame' 'Das Hauptfenster' 'Wie Fiskalo rundet' ||
  e2e_fail "the link could not be pressed"
wait_for 15 rich named Fiskalo 'document frame' 'Wie Fiskalo rundet' || true
check_contains "the pressed link shows its page" \
  "$(rich named Fiskalo 'document frame' 'rundet')" "document frame|Wie Fiskalo rundet|"
screenshot "$help" richtext-help-after-press

program_running || e2e_fail "the program ended"
close_by_alt_f4 "program ended cleanly" "$main"
e2e_finish
