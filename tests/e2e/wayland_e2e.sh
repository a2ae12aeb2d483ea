#!/usr/bin/env bash
# Under a Wayland compositor (weston, headless, with XWayland): the program runs as an X11
# client through XWayland without passing that choice on in its environment; and natively,
# where the platform never tells where the window stands, closing keeps the stored x and y.
source "$(dirname "$0")/lib.sh"
probe() { timeout 20 /usr/bin/python3 -W ignore::DeprecationWarning "$(dirname "$0")/atspi_probe.py" "$@"; }

export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p "$HOME" && mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
export LANG=de_DE.UTF-8 LANGUAGE=de
unset LC_ALL QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY NO_AT_BRIDGE
dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/dbus-address" >/dev/null 2>&1 &
E2E_PIDS+=($!)
wait_for 15 test -s "$E2E_TMP/dbus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/dbus-address")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
E2E_PIDS+=($!)

socket="fiskalo-e2e-$$"
weston --backend=headless-backend.so --use-pixman --socket="$socket" --xwayland --idle-time=0 \
  >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 15 test -S "$XDG_RUNTIME_DIR/$socket" || { echo "weston did not start" >&2; exit 1; }
# XWayland takes the first free display number: read which one from weston's log.
wait_for 15 grep -q 'xserver listening on display' "$E2E_TMP/weston.log" ||
  { echo "weston started no XWayland" >&2; cat "$E2E_TMP/weston.log" >&2; exit 1; }
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_TMP/weston.log" | head -n1)
export WAYLAND_DISPLAY="$socket"

folder="$E2E_TMP/program"
make_program_folder "$folder"

# Through XWayland: the window is an X11 window of the program on weston's X display.
DISPLAY="$xdisplay" start_program "$folder"
if wait_for 20 sh -c "DISPLAY=$xdisplay xdotool search --onlyvisible --pid $PROGRAM_PID --name '^Fiskalo 2.1\$' | grep -q ."; then
  echo "ok: the program runs through XWayland"
else
  e2e_fail "no X11 window of the program on $xdisplay"
fi
E2E_CHECKS=$((E2E_CHECKS + 1))
check "the platform choice is not in the program's environment" \
  "$(tr '\0' '\n' <"/proc/$PROGRAM_PID/environ" | grep -c '^QT_QPA_PLATFORM=' || true)" "0"
kill "$PROGRAM_PID"
wait_for_program_end 10

# Natively (no DISPLAY), closed from its menu over the accessibility bus: the compositor has
# no input seat here.
printf '[MainWindow]\r\nx=200\r\ny=150\r\n' >"$folder/kelta.ini"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$folder"
if probe wait Fiskalo 20; then
  probe action Fiskalo "menu item" Beenden Press >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  wait_for_program_end 20
  check "the native program closed normally" "$PROGRAM_STATUS" "0"
  config=$(tr -d '\r' <"$folder/kelta.ini")
  check_contains "closing wrote the settings" "$config" "KeepVAT="
  check_contains "x stays as stored" "$config" $'x=200\ny=150'
else
  e2e_fail "the native program is not on the accessibility bus"
fi
grep -q 'wayland' "$E2E_TMP/program-output.txt" && cat "$E2E_TMP/program-output.txt" >&2
e2e_finish
