#!/usr/bin/env bash
# Fiskalo in an XEmbed tray, used as a bookkeeper would: copy an amount, hide the window in
# the tray, pick each conversion from the tray menu and paste the result; bring the window
# back; minimize it into the tray; end it from the tray. Also the history completion list,
# which must not swallow a click into another field.
source "$(dirname "$0")/lib.sh"

start_session
start_xembed_tray
folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\nThousandsSeparators=1\r\n[Common]\r\nMinimizeToTray=1\r\n' \
  >"$folder/kelta.ini"
start_main_window "$folder"
position=$(window_position "$main")

tray_icon_shown() { [ -n "$(tray_icon_centre)" ]; }
tray_icon_gone() { [ -z "$(tray_icon_centre)" ]; }
# open_tray_menu: right-clicks the tray icon; sets TRAY_MENU to the menu's window. The tray
# lists the icon's window before it has finished embedding it, and nothing on the display
# tells when it takes clicks: a click that opens no menu is repeated.
open_tray_menu() {
  local centre attempt
  wait_for 15 tray_icon_shown || { e2e_fail "no tray icon"; return 1; }
  for attempt in 1 2 3 4 5; do
    centre=$(tray_icon_centre)
    xdotool mousemove $centre click 3
    if wait_for 6 other_window_shown; then
      TRAY_MENU=$(other_windows | head -n1)
      return 0
    fi
  done
  e2e_fail "the tray menu did not open"
  return 1
}

# convert DOWNS [AMOUNT]: copies AMOUNT (100), opens the tray menu's conversions, moves down
# DOWNS items and picks; prints the clipboard.
clipboard_not_holding() { ! clipboard_holds "$1"; }
convert() {
  local amount=${2:-100}
  put_on_clipboard "$amount"
  open_tray_menu || return 0
  local before
  before=$(other_windows)
  xdotool key k
  wait_for 10 new_window_since "$before" || e2e_fail "K opened no conversions menu"
  local step
  for ((step = 0; step < $1; step++)); do xdotool key Down; done
  [ "$1" -eq 0 ] && screenshot root tray-menu-conversions
  xdotool key Return
  if wait_for 10 clipboard_not_holding "$amount"; then
    clipboard
  else
    echo "FAIL: nothing new arrived on the clipboard within 10 s" >&2
  fi
}

# Hide in the tray through the Datei menu.
xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key s
wait_for 15 window_hidden "$main" || e2e_fail "window still shown"
wait_for 15 tray_icon_shown || e2e_fail "no tray icon while hidden"

check "Brutto" "$(convert 0)" "119,00"
check "MwSt.-Anteil of the net amount" "$(convert 1)" "19,00"
check "Netto" "$(convert 2)" "84,03"
check "MwSt.-Anteil of the gross amount" "$(convert 3)" "15,97"
# As a spreadsheet cell and an invoice give them (the option for grouped amounts is on).
check "a spreadsheet cell with its line break: Brutto" "$(convert 0 $'1234,56\n')" "1.469,13"
check "an invoice's amount with its euro sign: Netto" "$(convert 2 '1.234,56 €')" "1.037,45"

# "&Hauptfenster anzeigen" brings the window back where it was, and the icon goes.
open_tray_menu && screenshot "$TRAY_MENU" tray-menu
xdotool key h
wait_for 15 window_mapped "$main" || e2e_fail "window not shown again"
check "back at the old position" "$(window_position "$main")" "$position"
wait_for 15 tray_icon_gone || e2e_fail "tray icon still shown"
screenshot "$main" main-window-menus

# The completion list of the gross field, and a click into the net field while it is open.
type_into_field "$main" 320 $((menu + 50)) "119"
type_into_field "$main" 50 $((menu + 50)) "1"
type_into_field "$main" 320 $((menu + 50)) "1190"
type_into_field "$main" 50 $((menu + 50)) "1"
type_into_field "$main" 320 $((menu + 50)) "11"
wait_for 10 other_window_shown || true # checked right below
popup=$(other_windows | head -n1)
check "completion list open" "$([ -n "$popup" ] && echo yes)" "yes"
[ -n "$popup" ] && screenshot root completion-list
click_at "$main" 50 $((menu + 50))
xdotool key ctrl+a
xdotool type --delay 12 "5"
check "the click moved the focus to the net field" "$(read_field "$main" 50 $((menu + 50)))" "5"
check "the gross field kept its text" "$(read_field "$main" 320 $((menu + 50)))" "11"

# MinimizeToTray=1: the window manager's minimize hides the window in the tray.
position=$(window_position "$main")
xdotool windowminimize "$main"
wait_for 15 tray_icon_shown || e2e_fail "minimize did not go to the tray"
check "hidden, not iconified" "$(xprop -id "$main" WM_STATE | grep -c Iconic || true)" "0"

# A double click on the icon brings the window back, as the menu's default item does. As with
# the menu, a double click before the icon takes clicks is repeated.
back=no
for attempt in 1 2 3 4 5; do
  centre=$(tray_icon_centre)
  [ -n "$centre" ] && xdotool mousemove $centre click --repeat 2 --delay 80 1
  if wait_for 6 window_mapped "$main"; then back=yes; break; fi
done
[ "$back" = yes ] || e2e_fail "a double click on the tray icon did not bring the window back"
wait_for 15 tray_icon_gone || e2e_fail "tray icon still shown after the double click"
check "back from the double click at the old position" "$(window_position "$main")" "$position"
xdotool windowminimize "$main"
wait_for 15 tray_icon_shown || e2e_fail "minimize did not go to the tray again"

# "&Beenden" in the tray menu ends the program and keeps the position before hiding.
open_tray_menu
xdotool key b
wait_for_program_end 15
check "ended from the tray" "$PROGRAM_STATUS" "0"
read -r x y <<<"$position"
frame_left=$(awk -F= '/^x=/ {print $2+0}' "$folder/kelta.ini")
frame_top=$(awk -F= '/^y=/ {print $2+0}' "$folder/kelta.ini")
check "stored position near the shown one" \
  "$(( x - frame_left >= 0 && x - frame_left < 10 && y - frame_top >= 0 && y - frame_top < 40 ))" "1"
e2e_finish
