#!/usr/bin/env bash
# The about box opened with the keyboard: its three pages, the system information copied
# from the table and compared with facts read here, and the terms-of-use viewer.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
export TZ=Asia/Kolkata

start_main_window "$folder"
open_menu alt+h
xdotool key a
wait_window "Über das Programm" || { e2e_finish; exit 1; }
about=$WINDOW
screenshot "$about" about-program

# Each page is drawn in the same window: its picture tells when it is there.
shown=$(picture_of "$about")
xdotool key ctrl+Tab
wait_picture_change "$about" "$shown"
screenshot "$about" about-author
shown=$(picture_of "$about")
xdotool key ctrl+Tab
wait_picture_change "$about" "$shown"
screenshot "$about" about-system

# Into the table, then select all and copy with the keys of its context menu.
click_at "$about" 120 110
copied=$(copy_focused)
screenshot "$about" about-system-selected
printf '%s' "$copied" >"$E2E_ARTIFACTS/about-system-copied.txt"

value() { printf '%s' "$copied" | tr -d '\r' | sed -n "s/^$1: //p"; }
check "25 rows copied" "$(printf '%s' "$copied" | grep -c $'\r$')" "25"
check "first row" "$(printf '%s' "$copied" | head -n1 | tr -d '\r')" \
  "Windows-Identifikation: $(. /etc/os-release && echo "$PRETTY_NAME")"
check "user name" "$(value Benutzername)" "$(id -un)"
check "computer name" "$(value Computername)" "$(hostname)"
check "processors" "$(value 'Installierte Prozessoren')" "$(getconf _NPROCESSORS_ONLN)"
check "page size" "$(value 'Seitengröße')" "$(($(getconf PAGESIZE) / 1024)) KB"
depth=$(xdpyinfo | awk '/depth of root window/ {print $5}')
check "colour depth" "$(value Farbtiefe)" "$depth Bit"
offset=$(date +%z) # +0530: no daylight saving in this zone
check "time zone from TZ" "$(value Zeitzone)" "GMT ${offset:0:1}${offset:1:2}:${offset:3:2}"
check "user language" "$(value 'Sprache des Benutzers')" "Deutsch (Deutschland) (DEU; Deutsch)"
memory_total=$(awk '/^MemTotal:/ {printf "%.4f MB", $2 / 1024}' /proc/meminfo | tr . ,)
check "total memory" "$(value 'Speicher gesamt')" "$memory_total"
check_contains "uptime" "$(value Windows-Uptime)" " Tag(e) "

# Back to the first page by its tab; the terms link opens the viewer.
shown=$(picture_of "$about")
click_at "$about" 65 76
wait_picture_change "$about" "$shown"
screenshot "$about" about-program-again
# The link "Nutzungsbedingungen" on the third line of the program page's text.
click_at "$about" 80 165
wait_window "Nutzungsbedingungen & Hinweise" || { e2e_finish; exit 1; }
viewer=$WINDOW
screenshot "$viewer" terms-viewer
xdotool key Escape
wait_window_gone "Nutzungsbedingungen & Hinweise" "Esc did not close the viewer"

xdotool windowactivate --sync "$about"
xdotool key alt+F4
wait_window_gone "Über das Programm" "the about box did not close"
check "main window still running" "$(program_running && echo yes)" "yes"
check "no error log" "$(test -e "$folder/ErrorLog.txt" && echo present || echo absent)" "absent"
close_by_alt_f4 "program ended cleanly" "$main"
e2e_finish
