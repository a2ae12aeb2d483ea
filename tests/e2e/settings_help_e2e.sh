#!/usr/bin/env bash
# The settings dialog and the help, by keyboard: switch on rounding, save, calculate and see
# two decimals; F1 opens the help window at the main window's topic and in the dialog at the
# settings topic; the setting is in kelta.ini after closing. The help reader's library is
# mapped only once the help is opened.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
cp "$(dirname "$E2E_PROGRAM")/kelta.chm" "$folder/kelta.chm"
start_main_window "$folder"
mspack_mapped() { grep -q 'libmspack' "/proc/$PROGRAM_PID/maps" && echo yes || echo no; }
check "the help reader's library is not loaded at start" "$(mspack_mapped)" "no"

open_menu alt+d
xdotool key e
if wait_window "Einstellungen"; then
  dialog=$WINDOW
  screenshot "$dialog" settings-dialog
  shown=$(picture_of "$dialog")
  xdotool key alt+w
  wait_picture_change "$dialog" "$shown"
  screenshot "$dialog" settings-dialog-rounding-on
  # F1 in the dialog: the settings topic.
  xdotool key F1
  if check_help_page "F1 in the dialog shows the settings topic" "Die Einstellungen"; then
    check "the help reader's library is loaded with the help" "$(mspack_mapped)" "yes"
    xdotool key alt+F4
    wait_window_gone "Fiskalo-Hilfe" "Alt+F4 did not close the help window"
  fi
  xdotool windowactivate --sync "$dialog"
  xdotool key Return
  wait_window_gone "Einstellungen" "the dialog did not close"
fi
check "the program still runs after the help window closed" "$(program_running && echo yes)" "yes"

xdotool windowactivate --sync "$main"
xdotool key ctrl+a BackSpace
xdotool type --delay 12 "100"
xdotool key Tab ctrl+Return
check "two decimals after switching rounding on" "$(copy_focused)" "119,00"

xdotool key F1
if check_help_page "F1 in the main window shows its topic" "Das Hauptfenster"; then
  screenshot "$help" help-window
  xdotool key Escape
  wait_window_gone "Fiskalo-Hilfe" "Escape did not close the help window"
fi

# Tab to "Abbrechen" and Enter: the dialog closes and nothing is saved (rounding stays on).
xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key e
if wait_window "Einstellungen"; then
  xdotool key alt+w # rounding off, in the dialog only
  xdotool key Tab Tab # Speichern, then Abbrechen
  xdotool key Return
  wait_window_gone "Einstellungen" "Enter on Abbrechen did not close the dialog"
fi
xdotool windowactivate --sync "$main"
click_at "$main" 50 $(($(menu_height "$main") + 50))
xdotool key ctrl+a BackSpace
xdotool type --delay 12 "100"
xdotool key Tab ctrl+Return
check "Enter on Abbrechen saved nothing: still two decimals" "$(copy_focused)" "119,00"

# The Edit menu names its keys in German.
xdotool windowactivate --sync "$main"
open_menu alt+b
wait_picture_drawn "$(other_windows | head -n1)"
screenshot root edit-menu-german-keys
xdotool key Escape Escape

close_by_alt_f4 "closed cleanly, the help window with it" "$main"
check "Round stored" "$(grep -c $'^Round=2\r$' "$folder/kelta.ini")" "1"
e2e_finish
