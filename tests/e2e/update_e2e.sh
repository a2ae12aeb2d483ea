#!/usr/bin/env bash
# The update check over real HTTP from a loopback server, opened with the keyboard: each
# failure box, the up-to-date page, and the new-version page whose button hands the file's
# address to the browser (a BROWSER script that records it).
source "$(dirname "$0")/lib.sh"

start_session
# The wizard's pages change inside one window: the screen reader's view tells which is shown.
start_accessibility_bus
folder="$E2E_TMP/program"
make_program_folder "$folder"
www="$E2E_TMP/www"
mkdir -p "$www"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export FISKALO_UPDATE_URL="http://127.0.0.1:$port/update-info/fiskalo2.txt"
cat >"$E2E_TMP/browser.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$E2E_TMP/browser.txt"
SCRIPT
chmod +x "$E2E_TMP/browser.sh"
export BROWSER="$E2E_TMP/browser.sh"

start_server() {
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$www" >"$E2E_TMP/http.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)"
}

publish() { # publish SECTIONS: the file with text around its envelope, CR LF line ends
  mkdir -p "$www/update-info"
  printf '<html><pre>\n<webupdatefile>\n%s</webupdatefile>\n</pre></html>\n' "$1" | sed 's/$/\r/' \
    >"$www/update-info/fiskalo2.txt"
}


# check_with_box NAME TEXT: Weiter, then the box with TEXT, then the failure page.
check_with_box() {
  open_update_wizard "$main"
  [ "$1" = refused ] && screenshot "$wizard" update-introduction
  xdotool key Return
  wait_window "Fehler bei der Update-Prüfung" || return
  screenshot "$WINDOW" "update-box-$1"
  check_contains "$1: box text" "$(read_message_box "$WINDOW")" "$2"
  xdotool key Return
  wait_object_shown "push button" "Schließen"
  screenshot "$wizard" "update-after-$1"
  xdotool windowactivate --sync "$wizard"
  xdotool key Return # "&Schließen" on the failure page
  wait_window_gone "Update-Prüfung" "$1: the wizard did not close"
}

start_main_window "$folder"

check_with_box refused "Fehler beim Verbinden mit dem Server."
start_server
check_with_box missing-file "Fehler beim Verbinden mit dem Server."
publish $'[notes]\nnur Hinweise\n'
check_with_box invalid-data "Fehler beim Laden der Daten (Server gefunden, jedoch keine gültigen Daten erhalten)."

publish $'[current]\n2\n1\n0\n0\n08.08.2010\n'
open_update_wizard "$main"
shown=$(picture_of "$wizard")
xdotool key Return
wait_picture_change "$wizard" "$shown"
screenshot "$wizard" update-checking
wait_object_shown "push button" "Schließen"
screenshot "$wizard" update-current
check "no box for the current version" "$(window_id 'Fehler bei der Update-Prüfung')" ""
xdotool windowactivate --sync "$wizard"
xdotool key Return
close_by_alt_f4 "first run ended cleanly" "$main"
requests=$(grep -c 'GET /update-info/fiskalo2.txt' "$E2E_TMP/http.log")
check "one request per check" "$requests" "3"

# A new program: the newer version with notes.
publish $'[current]\n2\n2\n3\n0\n01.02.2011\nhttps://fiskalo.example.org/download/fiskalo-2.2.tar.gz\nhttps://fiskalo.example.org/notes-2.2.html\nhttps://fiskalo.example.org/download/\n[notes]\nNeu: Tabelle für 7 % und 19 %\n'
start_main_window "$folder"
open_update_wizard "$main"
wizard_height() { xwininfo -id "$wizard" | awk '/Height:/ {print $2}'; }
wizard_resized() { [ "$(wizard_height)" != "$1" ]; }
height_before=$(wizard_height)
xdotool key Return
wait_for 15 wizard_resized "$height_before" || e2e_fail "the new-version page did not come"
screenshot "$wizard" update-new-version
check "no box for a new version" "$(window_id 'Fehler bei der Update-Prüfung')" ""
check "grown by the notes" "$(wizard_height)" "390"
click_at "$wizard" 250 300 # into the notes
check "notes" "$(copy_focused | tr -d '\r')" "Neu: Tabelle für 7 % und 19 %"
xdotool windowactivate --sync "$wizard"
xdotool key alt+d # "&Download starten"
wait_for 10 test -s "$E2E_TMP/browser.txt" || e2e_fail "the browser was not started"
check "browser got the file's address" "$(cat "$E2E_TMP/browser.txt" 2>/dev/null)" \
  "https://fiskalo.example.org/download/fiskalo-2.2.tar.gz"
check "the wizard stays open" "$(window_id 'Update-Prüfung')" "$wizard"
xdotool windowactivate --sync "$wizard"
xdotool key alt+s # "&Schließen"
close_by_alt_f4 "second run ended cleanly" "$main"
check "no error log" "$(test -e "$folder/ErrorLog.txt" && echo present || echo absent)" "absent"
e2e_finish
