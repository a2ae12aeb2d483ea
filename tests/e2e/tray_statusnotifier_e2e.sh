#!/usr/bin/env bash
# The tray of KDE and GNOME: a StatusNotifier host on the session bus. The icon registers
# with the watcher, its menu (drawn by the host) converts the clipboard's amount, and
# "&Hauptfenster anzeigen" brings the window back and removes the icon.
source "$(dirname "$0")/lib.sh"

start_session
watcher_ready() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered | grep -q 'boolean true'
}
# The host is a GTK program of its own; on a loaded machine its start can take long, and a
# host that died starting is started again.
watcher_ready_or_host_gone() { watcher_ready || ! kill -0 "$host" 2>/dev/null; }
host_ready=no
for attempt in 1 2 3; do
  gtk-sni-tray-standalone --top --end --watcher >>"$E2E_TMP/sni.log" 2>&1 &
  host=$!
  E2E_PIDS+=("$host")
  wait_for 30 watcher_ready_or_host_gone || true
  if watcher_ready; then host_ready=yes; break; fi
  kill "$host" 2>/dev/null || true
done
if [ "$host_ready" != yes ]; then
  e2e_fail "no StatusNotifier host"
  cat "$E2E_TMP/sni.log" >&2
fi
registered_items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems | grep -c 'string "' || true
}
icon_registered() { [ "$(registered_items)" -gt 0 ]; }
icon_gone() { [ "$(registered_items)" -eq 0 ]; }

folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\n' >"$folder/kelta.ini"
start_main_window "$folder"
position=$(window_position "$main")
check "no icon while the window is shown" "$(registered_items)" "0"

xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key s
wait_for 15 window_hidden "$main" || e2e_fail "window still shown"
wait_for 15 icon_registered || e2e_fail "the icon did not register with the watcher"

# The icon sits at the right end of the host's bar along the top. The host draws it a while
# after it registered: a click that finds no icon yet is repeated.
host_windows() { xdotool search --onlyvisible --pid "$host" 2>/dev/null | sort; }
host_window_since() { [ -n "$(comm -13 <(printf '%s\n' "$1") <(host_windows))" ]; }
open_host_menu() {
  local before attempt
  before=$(host_windows)
  for attempt in 1 2 3 4 5; do
    xdotool mousemove 1265 14 click 3
    wait_for 6 host_window_since "$before" && return 0
  done
  e2e_fail "the host's menu did not open"
  return 1
}

put_on_clipboard 100
open_host_menu
# Return goes to the conversions only once their submenu is open.
menus=$(host_windows)
xdotool key k
wait_for 15 host_window_since "$menus" || e2e_fail "K opened no conversions menu"
screenshot root statusnotifier-menu
xdotool key Return
check "Brutto through the StatusNotifier menu" "$(wait_clipboard_change 100)" "119,00"

open_host_menu
xdotool key h
wait_for 15 window_mapped "$main" || e2e_fail "window not shown again"
check "back at the old position" "$(window_position "$main")" "$position"
wait_for 15 icon_gone || e2e_fail "the icon stayed registered"

close_by_alt_f4 "ended cleanly" "$main"
e2e_finish
