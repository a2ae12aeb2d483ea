#!/usr/bin/env bash
# The X clipboard held by owners that offer too much or never answer: the tray menu still
# opens, and once an ordinary owner holds an amount again, its conversion is that amount's,
# not one from a late answer to an earlier question. (What each costs in memory and time is
# measured by bench/clipboard_bounds.sh.)
source "$(dirname "$0")/lib.sh"

start_session
start_xembed_tray
folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\n' >"$folder/kelta.ini"
start_main_window "$folder"

tray_icon_shown() { [ -n "$(tray_icon_centre)" ]; }
# open_tray_menu: right-clicks the tray icon until its menu shows; sets TRAY_MENU. The icon's
# own window counts among the other windows: the menu is the window that comes new.
open_tray_menu() {
  local centre attempt before
  wait_for 15 tray_icon_shown || { e2e_fail "no tray icon"; return 1; }
  for attempt in 1 2 3 4 5; do
    before=$(other_windows)
    centre=$(tray_icon_centre)
    xdotool mousemove $centre click 3
    if wait_for 6 new_window_since "$before"; then
      TRAY_MENU=$(comm -13 <(sort <<<"$before") <(other_windows | sort) | head -n1)
      return 0
    fi
  done
  e2e_fail "the tray menu did not open"
  return 1
}
close_tray_menu() {
  xdotool key Escape
  wait_for 10 window_closed "$TRAY_MENU" || e2e_fail "the tray menu stayed open"
}
# gross_of AMOUNT: the tray menu's gross conversion of the amount on the clipboard.
clipboard_not_holding() { ! clipboard_holds "$1"; }
gross_of() {
  put_on_clipboard "$1"
  open_tray_menu || return 0
  local before
  before=$(other_windows)
  xdotool key k
  wait_for 10 new_window_since "$before" || e2e_fail "K opened no conversions menu"
  xdotool key Return
  if wait_for 10 clipboard_not_holding "$1"; then
    clipboard
  else
    echo "FAIL: nothing new arrived on the clipboard within 10 s" >&2
  fi
}
# serve_clipboard FILE: an owner of the clipboard that stays in the foreground; sets OWNER.
serve_clipboard() {
  xclip -selection clipboard -i -quiet <"$1" >/dev/null 2>&1 &
  OWNER=$!
  E2E_PIDS+=("$OWNER")
}
owner_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null | head -c 8)" = "$1" ]; }

xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key s
wait_for 15 window_hidden "$main" || e2e_fail "window still shown"
check "an ordinary amount" "$(gross_of 100)" "119,00"

# 50 MB of digits: announced too large, never fetched.
head -c 50000000 /dev/zero | tr '\0' '7' >"$E2E_TMP/large.txt"
serve_clipboard "$E2E_TMP/large.txt"
wait_for 30 owner_holds 77777777 || e2e_fail "the large text did not arrive on the clipboard"
open_tray_menu && close_tray_menu
check "still running after the large text" "$(program_running && echo yes)" "yes"
kill "$OWNER" 2>/dev/null || true

# An owner that never answers: stopped while it holds 200.
printf '200' >"$E2E_TMP/stuck.txt"
serve_clipboard "$E2E_TMP/stuck.txt"
wait_for 15 owner_holds 200 || e2e_fail "200 did not arrive on the clipboard"
kill -STOP "$OWNER"
open_tray_menu && close_tray_menu
check "still running after the owner that does not answer" "$(program_running && echo yes)" "yes"
# It answers late, then goes; the next amount is read, not that late answer.
kill -CONT "$OWNER"
kill "$OWNER" 2>/dev/null || true
check "the amount after a late answer" "$(gross_of 300)" "357,00"

# The middle button pastes the X selection into a field: read within the same bounds.
open_tray_menu
xdotool key h # "&Hauptfenster anzeigen"
wait_for 15 window_mapped "$main" || e2e_fail "the window did not come back"
xdotool windowactivate --sync "$main"
xclip -selection primary -i -quiet <"$E2E_TMP/large.txt" >/dev/null 2>&1 &
E2E_PIDS+=($!)
primary_holds() { [ "$(xclip -o -selection primary 2>/dev/null | head -c 8)" = "$1" ]; }
wait_for 30 primary_holds 77777777 || e2e_fail "the large text did not arrive in the selection"
before_rss=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")
xdotool mousemove --window "$main" 50 $((menu + 50)) click 2
check "a huge selection is no amount" "$(read_field "$main" 50 $((menu + 50)))" "0"
after_rss=$(awk '/VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status")
check "and costs no memory worth naming" "$([ $((after_rss - before_rss)) -lt 5120 ] && echo yes || echo "$((after_rss - before_rss)) KiB")" "yes"
# Emptied first: selecting the field's own text makes it the selection's owner.
type_into_field "$main" 50 $((menu + 50)) ""
printf '250' | xclip -selection primary -i >/dev/null 2>&1
wait_for 15 primary_holds 250 || e2e_fail "250 did not arrive in the selection"
xdotool mousemove --window "$main" 50 $((menu + 50)) click 2
check "an ordinary selection is pasted" "$(read_field "$main" 50 $((menu + 50)))" "250"

close_by_alt_f4 "ended cleanly" "$main"
e2e_finish
