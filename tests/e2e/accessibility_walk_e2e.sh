#!/usr/bin/env bash
# A walk by keyboard as a screen reader's user makes it: from each place one key, and what the
# screen reader must be sent after it. No place keeps the keyboard, no change goes unsaid.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"

start_session
start_accessibility_bus
start_xembed_tray

folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$(dirname "$E2E_PROGRAM")/kelta.chm" "$folder/kelta.chm"
cp "$built_plugins/TRACE.DLL" "$folder/PLUGIN01.DLL"
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
start_main_window "$folder"
probe wait Fiskalo 15 || { e2e_fail "the program is not on the accessibility bus"; e2e_finish; }

# The places. Each brings the keyboard there and sets LEAVE to the keys or command that end
# the visit; a place that cannot be reached fails and returns 1.
focus_is() { grep -qE "$1" <<<"$(probe focused Fiskalo)"; }
# A place that cannot be reached says where the focus was instead.
unreached() { e2e_fail "$1 (focus: $(probe focused Fiskalo | tr '\n' ';'))"; return 1; }

at_system_table() {
  xdotool windowactivate --sync "$main"
  open_menu alt+h && xdotool key a
  wait_window "Über das Programm" || return 1
  LEAVE_WINDOW=$WINDOW
  # The page tabs have the focus first; the third page holds the table.
  xdotool key Right Right Tab
  wait_for 15 focus_is '^table cell[|]' || unreached "the system table got no focus"
}

at_plugins_table() {
  xdotool windowactivate --sync "$main"
  click_at "$main" 128 $((menu / 2))
  xdotool key Up Return
  wait_window "Installierte PlugIns" || return 1
  LEAVE_WINDOW=$WINDOW
  local tries
  for tries in 1 2 3; do
    focus_is '^(table cell|push button)[|]' && return 0
    xdotool key Tab
  done
  unreached "the plug-ins table got no focus"
}

at_help_page() {
  xdotool windowactivate --sync "$main"
  xdotool key F1
  wait_window "Fiskalo-Hilfe" || return 1
  LEAVE_WINDOW=$WINDOW
  wait_for 15 focus_is '^document frame[|]Das Hauptfenster' ||
    unreached "the help page got no focus"
}

# The last link of the help page, from where Tab leaves the page for the contents. Shift+Tab
# from the page reaches it while no link has the focus.
at_last_help_link() {
  at_help_page || return 1
  xdotool key shift+Tab
  wait_for 15 focus_is '^link[|]' || unreached "shift+Tab reached no link of the help page"
}

at_terms_text() {
  xdotool windowactivate --sync "$main"
  open_menu alt+h && xdotool key a
  wait_window "Über das Programm" || return 1
  local about=$WINDOW
  LEAVE_WINDOW=$about
  # The page tabs, the version, then the terms link; Return follows it.
  xdotool key Tab Tab Return
  wait_window "Nutzungsbedingungen & Hinweise" || return 1
  LEAVE_WINDOW="$WINDOW $about"
  xdotool key shift+Tab
  wait_for 15 focus_is '^text[|]Text der Nutzungsbedingungen' ||
    unreached "the terms text got no focus"
}

at_colour_list() {
  xdotool windowactivate --sync "$main"
  open_menu alt+d && xdotool key e
  wait_window "Einstellungen" || return 1
  LEAVE_WINDOW=$WINDOW
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    focus_is '^combo box[|]' && return 0
    xdotool key Tab
  done
  unreached "the colour list got no focus"
}

# Hidden in the tray after a calculation, the keyboard in the computed rate; the key is the
# second start.
at_tray_after_a_result() {
  xdotool windowactivate --sync "$main"
  type_into_field "$main" 50 $((menu + 50)) "100"
  click_at "$main" 376 $((menu + 50)) # the gross field's button
  click_at "$main" 215 $((menu + 66)) # then into the computed rate
  wait_for 15 focus_is '^text[|]Berechneter Mehrwertsteuersatz in Prozent' ||
    unreached "the computed rate got no focus"
  open_menu alt+d && xdotool key s
  wait_for 15 window_hidden "$main" || { e2e_fail "the window did not hide"; return 1; }
  LEAVE_WINDOW=""
}

at_net_field_with_words_copied() {
  xdotool windowactivate --sync "$main"
  put_on_clipboard "Rechnung Nr. 12"
  click_at "$main" 50 $((menu + 50))
  wait_for 15 focus_is '^text[|]Netto-Betrag' || unreached "the net field got no focus"
  LEAVE_WINDOW=""
}

# The first menu opened with F10 from the net field.
at_first_menu_by_f10() {
  xdotool windowactivate --sync "$main"
  click_at "$main" 50 $((menu + 50))
  wait_for 15 focus_is '^text[|]Netto-Betrag' || unreached "the net field got no focus"
  xdotool key F10
  wait_for 15 focus_is '^menu item[|]Einstellungen' || unreached "F10 opened no menu"
  LEAVE_KEYS="Escape Escape"
}

# The "Datei" menu opened by keyboard from the rate field; the key hides in the tray. The
# window comes back by /zeigen after the visit.
at_file_menu_from_the_rate() {
  xdotool windowactivate --sync "$main"
  click_at "$main" 215 $((menu + 20)) # the rate field
  wait_for 15 focus_is '^text[|]Mehrwertsteuersatz in Prozent' || unreached "the rate got no focus"
  open_menu alt+d || return 1
  wait_for 15 focus_is '^menu item[|]Einstellungen' || unreached "alt+d opened no menu"
  LEAVE_COMMAND="show_again"
}
show_again() {
  "$folder/fiskalo" /zeigen >>"$E2E_TMP/second-start.txt" 2>&1 || true
  wait_for 30 window_mapped "$main" || e2e_fail "/zeigen did not bring the window back"
}

# The caret inside a long item of the help page, which the window shows on several lines.
at_long_help_paragraph() {
  at_help_page || return 1
  probe caret Fiskalo "document frame" "Das Hauptfenster" "Der Rechenstreifen wird nur" ||
    unreached "the caret did not move into the long item"
}

help_page_is() { grep -qxE "document frame[|]$1" <<<"$(probe focused Fiskalo)"; }

# The page "Bedienung mit der Tastatur", reached by its link, the caret in the table's first
# row below the header.
at_keyboard_table() {
  at_last_help_link || return 1
  xdotool key Return
  wait_for 30 help_page_is "Bedienung mit der Tastatur" || unreached "the link led elsewhere"
  probe caret Fiskalo "document frame" "Bedienung mit der Tastatur" "Tab, Umschalt+Tab" ||
    unreached "the caret did not move into the table"
}

# The contents entry "Bedienung mit der Tastatur", the page still "Das Hauptfenster".
at_contents_entry() {
  at_last_help_link || return 1
  xdotool key Tab
  wait_for 15 focus_is '^table cell[|]Das Hauptfenster' || unreached "Tab reached no contents"
  local tries
  for tries in 1 2 3 4 5; do
    xdotool key Down
    wait_for 10 focus_is '^table cell[|](Wie Fiskalo rundet|Bedienung mit der Tastatur)' || true
    focus_is '^table cell[|]Bedienung mit der Tastatur' && return 0
  done
  unreached "Down reached no entry of the page"
}

# "Zurück" with the keyboard on it, after a link led from "Das Hauptfenster" elsewhere.
at_back_button() {
  at_last_help_link || return 1
  xdotool key Return
  wait_for 30 help_page_is "Bedienung mit der Tastatur" || unreached "the link led elsewhere"
  xdotool key Tab
  wait_for 15 focus_is '^table cell[|]' || unreached "Tab reached no contents"
  local tries
  for tries in 1 2 3 4; do
    xdotool key shift+Tab
    wait_for 10 focus_is '^push button[|]Zurück' && return 0
  done
  unreached "the back button got no focus"
}

# The main window after back in the help told a page and the help was closed.
at_main_after_help_back() {
  at_help_page || return 1
  probe action Fiskalo link "Bedienung mit der Tastatur" Press || unreached "no such link"
  wait_for 30 help_page_is "Bedienung mit der Tastatur" || unreached "the link led elsewhere"
  probe action Fiskalo "push button" "Zurück" Press || unreached "no back button"
  wait_for 30 help_page_is "Das Hauptfenster" || unreached "back led elsewhere"
  answer_window "$LEAVE_WINDOW" Escape || return 1
  xdotool windowactivate --sync "$main"
  wait_for 15 window_active "$main" || unreached "the main window did not come back"
  LEAVE_WINDOW=""
  LEAVE_AFTER="close_help"
}
close_help() {
  local help
  help=$(window_id "Fiskalo-Hilfe")
  [ -z "$help" ] || answer_window "$help" Escape || true
}

# place ; key ("restart": a second start with /zeigen) ; what must follow ; what must not
# (extended regular expressions over the events; "[|]" is a bar of the event line; "after:"
# looks only at what came after the expected event, once the window is hidden if it hides)
rows=(
  'at_system_table ; Tab ; ^focused[|]page tab ; ^focused[|]table cell[|]'
  'at_system_table ; shift+Tab ; ^focused[|]page tab ; ^focused[|]table cell[|]'
  'at_plugins_table ; Tab ; ^focused[|]push button[|]Schließen ; ^focused[|](table cell|push button[|]About)'
  'at_help_page ; Down ; ^caret[|]document frame[|]Das Hauptfenster[|][1-9] ; -'
  'at_last_help_link ; Tab ; ^focused[|]table cell[|]Das Hauptfenster ; -'
  'at_terms_text ; Down ; ^caret[|]text[|]Text der Nutzungsbedingungen[|][1-9] ; -'
  'at_colour_list ; Down ; ^notification[|][A-Z][a-zä]+$ ; -'
  'at_tray_after_a_result ; restart ; ^focused[|]text[|]Berechneter Mehrwertsteuersatz in Prozent ; ^notification[|]Ergebnis'
  'at_net_field_with_words_copied ; ctrl+v ; ^notification[|]Einfügen abgelehnt ; -'
  'at_first_menu_by_f10 ; Right ; ^focused[|]menu item[|] ; ^focused[|]text[|]Netto-Betrag'
  'at_file_menu_from_the_rate ; s ; ^notification[|]Fiskalo ist jetzt ; after: ^focused[|](text|push button|frame)[|]'
  'at_long_help_paragraph ; Down ; ^caret[|]document frame[|]Das Hauptfenster[|][0-9]+[|].{10,119}$ ; ^caret[|]document frame[|]Das Hauptfenster[|][0-9]+[|].{120,}'
  'at_keyboard_table ; Down ; ^caret[|]document frame[|]Bedienung mit der Tastatur[|][0-9]+[|]Strg[+]Eingabe berechnet das Feld ; -'
  'at_last_help_link ; Return ; ^notification[|]Bedienung mit der Tastatur$ ; -'
  'at_contents_entry ; Return ; ^notification[|]Bedienung mit der Tastatur$ ; -'
  'at_back_button ; Return ; ^notification[|]Das Hauptfenster$ ; -'
  'at_main_after_help_back ; F1 ; ^focused[|]document frame[|]Das Hauptfenster ; ^notification[|]'
)

second_ended() { ! [ -e "/proc/$1/stat" ] || grep -q ') Z ' "/proc/$1/stat"; }

for row in "${rows[@]}"; do
  IFS=';' read -r place key follows forbidden <<<"$row"
  place=$(xargs <<<"$place") key=$(xargs <<<"$key")
  follows=${follows# } follows=${follows% } forbidden=${forbidden# } forbidden=${forbidden% }
  echo "== $place, $key"
  LEAVE_WINDOW="" LEAVE_KEYS="" LEAVE_COMMAND="" LEAVE_AFTER=""
  if $place; then
    events="$E2E_TMP/events-$place-${key//+/-}.txt"
    probe events Fiskalo 18 "$events" &
    watcher=$!
    wait_for 15 grep -q listening "$events"
    if [ "$key" = restart ]; then
      "$folder/fiskalo" /zeigen >>"$E2E_TMP/second-start.txt" 2>&1 &
      second=$!
      E2E_PIDS+=("$second")
      wait_for 15 window_mapped "$main" || e2e_fail "$place: /zeigen did not bring the window back"
      wait_for 15 second_ended "$second" || e2e_fail "$place: the second start did not end"
    else
      xdotool key "$key"
    fi
    if wait_for 15 grep -qE "$follows" "$events"; then
      echo "ok: $place, $key: $follows"
    else
      e2e_fail "$place, $key: nothing like [$follows] followed: $(tr '\n' ';' <"$events")"
    fi
    if [ "${forbidden#after: }" != "$forbidden" ]; then
      forbidden=${forbidden#after: }
      wait_for 15 window_hidden "$main" || true # the hidden window's last events come then
      probe focused Fiskalo >/dev/null || true  # and a question the program answers after them
      later="$events.after"
      first=$(grep -nE "$follows" "$events" | head -n1 | cut -d: -f1)
      tail -n +"$((${first:-0} + 1))" "$events" >"$later"
      if grep -qE "$forbidden" "$later"; then
        e2e_fail "$place, $key: [$forbidden] came after it: $(tr '\n' ';' <"$later")"
      else
        echo "ok: $place, $key: no [$forbidden] after it"
      fi
    elif [ "$forbidden" != - ]; then
      # What the key caused has arrived with the expected event: nothing wrong came with it.
      if grep -qE "$forbidden" "$events"; then
        e2e_fail "$place, $key: [$forbidden] came: $(tr '\n' ';' <"$events")"
      else
        echo "ok: $place, $key: no [$forbidden]"
      fi
    fi
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
  fi
  for keys in $LEAVE_KEYS; do
    xdotool key "$keys"
  done
  [ -z "$LEAVE_COMMAND" ] || $LEAVE_COMMAND
  [ -z "$LEAVE_AFTER" ] || $LEAVE_AFTER
  for window in $LEAVE_WINDOW; do
    window_mapped "$window" 2>/dev/null || continue
    answer_window "$window" Escape || true
  done
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  wait_for 10 window_active "$main" || e2e_fail "$place: the main window did not come back"
done

program_running || e2e_fail "the program ended"
e2e_finish
