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
host_ready=no
for attempt in 1 2 3; do
  gtk-sni-tray-standalone --top --end --watcher >>"$E2E_TMP/sni.log" 2>&1 &
  host=$!
  E2E_PIDS+=("$host")
  deadline=$((SECONDS + 30))
  until watcher_ready; do
    kill -0 "$host" 2>/dev/null || break
    [ $SECONDS -lt $deadline ] || break
    sleep 0.2
  done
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
start_program "$folder"
wait_window "Fiskalo 2.1"
main=$WINDOW
position=$(window_position "$main")
check "no icon while the window is shown" "$(registered_items)" "0"

xdotool windowactivate --sync "$main" key alt+d
sleep 0.3
xdotool key s
wait_for 5 window_hidden "$main" || e2e_fail "window still shown"
wait_for 5 icon_registered || e2e_fail "the icon did not register with the watcher"

# The icon sits at the right end of the host's bar along the top.
put_on_clipboard 100
sleep 0.5
xdotool mousemove 1265 14 click 3
sleep 1
xdotool key k
sleep 0.5
screenshot root statusnotifier-menu
xdotool key Return
sleep 0.5
check "Brutto through the StatusNotifier menu" "$(clipboard)" "119,00"

xdotool mousemove 1265 14 click 3
sleep 1
xdotool key h
wait_for 5 window_mapped "$main" || e2e_fail "window not shown again"
check "back at the old position" "$(window_position "$main")" "$position"
wait_for 5 icon_gone || e2e_fail "the icon stayed registered"

xdotool windowactivate --sync "$main" key alt+F4
wait_for_program_end 15
check "ended cleanly" "$PROGRAM_STATUS" "0"
e2e_finish
