#!/usr/bin/env bash
# The calculator with the keyboard only: type, Tab, Ctrl+Enter, read back with Ctrl+A
# Ctrl+C; an invalid input's box closed with Enter puts the focus where the fault is;
# F10 opens the Datei menu; the window's size hints forbid resizing and maximizing.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
start_main_window "$folder"

# The net field has the focus at start.
xdotool key ctrl+a BackSpace
xdotool type --delay 12 "100"
xdotool key Tab ctrl+Return
check "Ctrl+Enter in the gross field computes it" "$(copy_focused)" "119"

# An empty net amount: the box names the net field, and typing goes there after Enter.
xdotool key shift+Tab ctrl+a BackSpace Tab ctrl+Return
if wait_window "Fehler"; then
  check_contains "the box names the net field" "$(read_message_box "$WINDOW")" '"Netto-Betrag"'
  xdotool key Return
  wait_window_gone "Fehler" "the error box did not close"
fi
xdotool type --delay 12 "5"
check "typing lands in the net field" "$(copy_focused)" "5"
xdotool key Tab
check "the gross field is unchanged" "$(copy_focused)" "119"

hints=$(xprop -id "$main" WM_NORMAL_HINTS)
minimum=$(grep 'minimum size' <<<"$hints" | awk -F: '{print $2}')
maximum=$(grep 'maximum size' <<<"$hints" | awk -F: '{print $2}')
check "size hints: minimum equals maximum" "$minimum" "$maximum"
check "no maximize offered" \
  "$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -c MAXIMIZE || true)" "0"

# The window manager may still draw a maximize button; pressing it must change nothing.
read -r left top <<<"$(window_position "$main")"
size_before=$(xwininfo -id "$main" | awk '/Width:|Height:/ {printf "%s ", $2}')
xdotool mousemove $((left + 394 - 26)) $((top - 11)) click 1
# Nothing may happen, so there is nothing to wait for: time enough for a change to show.
sleep 0.5
check "the title bar's maximize does nothing" \
  "$(xwininfo -id "$main" | awk '/Width:|Height:/ {printf "%s ", $2}')" "$size_before"
xdotool windowactivate --sync "$main"

open_menu F10
menu_window=$(other_windows | head -n1)
[ -n "$menu_window" ] && screenshot root f10-datei-menu
# The menu is Datei's: its last item "&Beenden" ends the program.
xdotool key b
wait_for_program_end 15
check "F10, B ended the program" "$PROGRAM_STATUS" "0"
e2e_finish
