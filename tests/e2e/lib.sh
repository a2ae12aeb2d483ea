# Shared harness of the end-to-end tests: a private X session (Xvfb, D-Bus, openbox,
# German keyboard and locale), the real program in a temporary program folder, and the
# means to drive it like a person: xdotool for mouse and keys, xclip to read fields back.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_PROGRAM=${1:?usage: $0 <path to fiskalo> <artifact folder>}
E2E_ARTIFACTS=${2:?usage: $0 <path to fiskalo> <artifact folder>}
mkdir -p "$E2E_ARTIFACTS"
E2E_TMP=$(mktemp -d /tmp/fiskalo-e2e-XXXXXX)
E2E_PIDS=()
E2E_FAILURES=0
E2E_CHECKS=0

e2e_cleanup() {
  local pid
  # A failed run keeps what the program printed (a sanitizer's report among it).
  if [ "${E2E_FAILURES:-0}" -gt 0 ] && [ -s "$E2E_TMP/program-output.txt" ]; then
    cp "$E2E_TMP/program-output.txt" "$E2E_ARTIFACTS/$(basename "$0" .sh)-program-output.txt"
    echo "--- the program's output (last 40 lines) ---" >&2
    tail -n 40 "$E2E_TMP/program-output.txt" >&2
  fi
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$E2E_TMP" 2>/dev/null || true
  rm -rf "$E2E_TMP"
  [ -n "${E2E_DISPLAY_NUMBER:-}" ] && rm -f "/tmp/.X${E2E_DISPLAY_NUMBER}-lock" "/tmp/.X11-unix/X${E2E_DISPLAY_NUMBER}"
  return 0
}
trap e2e_cleanup EXIT

e2e_fail() { echo "FAIL: $*" >&2; E2E_FAILURES=$((E2E_FAILURES + 1)); }

# check NAME ACTUAL EXPECTED
check() {
  E2E_CHECKS=$((E2E_CHECKS + 1))
  if [ "$2" == "$3" ]; then echo "ok: $1"; else e2e_fail "$1: expected [$3], got [$2]"; fi
}
# check_contains NAME HAYSTACK NEEDLE
check_contains() {
  E2E_CHECKS=$((E2E_CHECKS + 1))
  if [[ "$2" == *"$3"* ]]; then echo "ok: $1"; else e2e_fail "$1: [$3] not in [$2]"; fi
}

e2e_finish() {
  echo "$E2E_CHECKS checks, $E2E_FAILURES failed"
  [ "$E2E_FAILURES" -eq 0 ]
}

# Bounded polling: until CMD succeeds or SECONDS pass.
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

window_manager_frames_probe() {
  local probe framed=1
  xmessage -title e2e-probe -timeout 15 probe >/dev/null 2>&1 &
  probe=$!
  wait_for 4 sh -c "xprop -name e2e-probe _NET_FRAME_EXTENTS | grep -q ' = '" && framed=0
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  wait_for 15 sh -c "! xdotool search --name '^e2e-probe\$'" || true
  return $framed
}

start_session() {
  # Xvfb picks a free display itself: two tests starting at once can never share one.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
    3>"$E2E_TMP/display-number" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 grep -q '^[0-9][0-9]*$' "$E2E_TMP/display-number" ||
    { echo "Xvfb did not start" >&2; cat "$E2E_TMP/xvfb.log" >&2; exit 1; }
  E2E_DISPLAY_NUMBER=$(head -n1 "$E2E_TMP/display-number")
  export DISPLAY=":$E2E_DISPLAY_NUMBER"
  wait_for 10 xdpyinfo -display "$DISPLAY" || { echo "Xvfb did not answer" >&2; exit 1; }
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" && mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
  dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/dbus-address" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  wait_for 15 test -s "$E2E_TMP/dbus-address"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/dbus-address")
  openbox --sm-disable >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    { echo "the window manager did not start" >&2; exit 1; }
  # The window manager announces itself before it has finished starting; a window mapped in
  # that gap may stay unframed. It is ready once it frames a window of its own.
  local attempt
  for attempt in 1 2 3 4 5; do
    if window_manager_frames_probe; then break; fi
    [ "$attempt" -lt 5 ] || { echo "the window manager frames no windows" >&2; exit 1; }
  done
  setxkbmap -layout de
  export LANG=de_DE.UTF-8 LANGUAGE=de
  unset LC_ALL
  unset QT_QPA_PLATFORM
}

# The accessibility bus of this session, as a desktop starts it, and Qt's bridge to it on.
accessibility_bus_answers() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    grep -q unix
}
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 accessibility_bus_answers || { echo "the accessibility bus did not start" >&2; exit 1; }
  unset NO_AT_BRIDGE
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
# probe ARGS...: what a screen reader sees, through atspi_probe.py. Debian's Python has the
# AT-SPI bindings (another python3 may come first in PATH).
probe() {
  timeout 20 /usr/bin/python3 -W ignore::DeprecationWarning "$E2E_DIR/atspi_probe.py" "$@"
}

# A fresh program folder with the program, its network module and an empty help file.
make_program_folder() {
  local folder=$1
  mkdir -p "$folder"
  cp "$E2E_PROGRAM" "$folder/fiskalo"
  mkdir -p "$folder/modules"
  cp "$(dirname "$E2E_PROGRAM")/modules/fiskalo-network.so" "$folder/modules/"
  : >"$folder/kelta.chm"
}

# start_program FOLDER ARGS...: sets PROGRAM_PID
start_program() {
  local folder=$1; shift
  "$folder/fiskalo" "$@" >>"$E2E_TMP/program-output.txt" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# start_main_window FOLDER ARGS...: starts the program, waits for its main window and
# activates it; sets PROGRAM_PID, main (the window) and menu (its menu bar's height).
start_main_window() {
  start_program "$@"
  # A first start of the sanitizer build on a loaded machine can take well over 15 s.
  wait_window "Fiskalo 2.1" 30 || return 1
  main=$WINDOW
  menu=$(menu_height "$main")
  xdotool windowactivate --sync "$main"
}

program_running() {
  [ -e "/proc/$PROGRAM_PID/stat" ] && ! grep -q ') Z ' "/proc/$PROGRAM_PID/stat"
}

# wait_for_program_end SECONDS: sets PROGRAM_STATUS
wait_for_program_end() {
  if wait_for "$1" sh -c "! [ -e /proc/$PROGRAM_PID/stat ] || grep -q ') Z ' /proc/$PROGRAM_PID/stat"; then
    set +e; wait "$PROGRAM_PID"; PROGRAM_STATUS=$?; set -e
  else
    PROGRAM_STATUS=timeout
  fi
  # 23: a sanitizer report (the tests' LSAN_OPTIONS). Qt's own leak of a key event still
  # awaiting the accessibility registry's answer is not ours; any other report still fails.
  if [ "$PROGRAM_STATUS" = 23 ] &&
    /usr/bin/python3 "$E2E_DIR/known_leaks.py" "$PROGRAM_PID" "$E2E_TMP/program-output.txt"; then
    echo "note: run $PROGRAM_PID ended with only Qt's AT-SPI key event leak; counted as a clean end" >&2
    PROGRAM_STATUS=0
  fi
}

# Closes the main window with Alt+F4, after bringing WINDOW to the front when given, and
# checks that the program then ends with status 0.
close_by_alt_f4() {
  local label=$1 window=${2:-}
  if [ -n "$window" ]; then
    xdotool windowactivate --sync "$window"
  fi
  xdotool key alt+F4
  wait_for_program_end 15
  check "$label" "$PROGRAM_STATUS" "0"
}

window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The window manager gives a new window the focus; keys sent before that go elsewhere. A
# window under a modal one never gets it, so this only waits a while.
await_focus() {
  wait_for 6 window_active "$1" || echo "note: window $1 did not get the focus" >&2
}

window_shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -q .; }
# wait_window TITLE [SECONDS]: sets WINDOW
wait_window() {
  wait_for "${2:-15}" window_shown "$1" ||
    { e2e_fail "window '$1' did not appear"; return 1; }
  WINDOW=$(window_id "$1")
  await_focus "$WINDOW"
}

window_of_shown() { xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | grep -q .; }
# wait_window_of PID TITLE: the visible window of that process with that title; sets WINDOW
wait_window_of() {
  wait_for 15 window_of_shown "$1" "$2" ||
    { e2e_fail "window '$2' of process $1 did not appear"; return 1; }
  WINDOW=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n1 || true)
  await_focus "$WINDOW"
}

# answer_window WINDOW KEYS...: activates WINDOW and presses KEYS until it closes. Another
# window that appears between the activation and the keys takes the focus and the keys with
# it; the keys then go to WINDOW again.
window_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
answer_window() {
  local window=$1 attempt; shift
  for attempt in 1 2 3 4 5; do
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    wait_for 6 window_active "$window" || true
    xdotool key "$@"
    wait_for 6 window_closed "$window" && return 0
  done
  e2e_fail "window $window did not close with $*"
  return 1
}

window_gone() { ! xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -q .; }
# wait_window_gone TITLE MESSAGE: until no window with that title is shown, else fails
# MESSAGE and goes on.
wait_window_gone() {
  wait_for 10 window_gone "$1" || e2e_fail "$2"
}

# The shown windows of the program other than the main window: its menus, lists and dialogs.
other_windows() {
  xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | grep -v -x "${main:-none}" || true
}
other_window_shown() { [ -n "$(other_windows)" ]; }
# new_window_since LIST: a window of the program is shown that LIST does not hold
new_window_since() { [ -n "$(comm -13 <(sort <<<"$1") <(other_windows | sort))" ]; }

# open_menu KEYS...: presses KEYS and waits until the menu they open is shown.
# A key that reached no window (the focus was still on its way back to the window) is sent
# again to the window that was active.
open_menu() {
  local before target attempt
  target=$(xdotool getactivewindow 2>/dev/null || true)
  before=$(other_windows)
  for attempt in 1 2 3; do
    xdotool key "$@"
    wait_for 10 new_window_since "$before" && return 0
    echo "note: $* opened no menu; active window $(xdotool getactivewindow 2>/dev/null || echo none), again to ${target:-none}" >&2
    [ -z "$target" ] || xdotool windowactivate --sync "$target" 2>/dev/null || true
  done
  e2e_fail "$* opened no menu"
  return 1
}

# open_update_wizard MAIN: "Hilfe > Update-Prüfung" by keyboard; sets wizard to its window.
open_update_wizard() {
  xdotool windowactivate --sync "$1"
  open_menu alt+h
  xdotool key u
  wait_window "Update-Prüfung"
  wizard=$WINDOW
}

# The height of the main window's menu bar: the client area below it is 85 pixels high.
menu_height() {
  local height
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  echo $((height - 85))
}

# The program takes mouse and keys in the order they were sent: no pause is needed between.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# read_field WINDOW X Y: the field's whole text through the clipboard
read_field() {
  click_at "$1" "$2" "$3"
  copy_focused
}

# type_into_field WINDOW X Y TEXT: replaces the field's text by typing
type_into_field() {
  click_at "$1" "$2" "$3"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 12 "$4"
}

# The text of the message box that has the focus (Qt copies it with Ctrl+C).
read_message_box() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  copy_with ctrl+c
}

screenshot() { import -window "$1" "$E2E_ARTIFACTS/$2.png"; }

# What a window shows, as a checksum: a page or a box redrawn in the same window tells
# nothing else on the display.
picture_of() { import -window "$1" rgb:- 2>/dev/null | md5sum; }
picture_is_not() { [ "$(picture_of "$1")" != "$2" ]; }
# wait_picture_change WINDOW OLD: until the window shows something else than the checksum OLD.
wait_picture_change() {
  wait_for 15 picture_is_not "$1" "$2" || e2e_fail "window $1 was not redrawn"
}

# A window that has been drawn shows more than its background.
picture_drawn() { [ "$(import -window "$1" -format %k info: 2>/dev/null || echo 0)" -gt 4 ]; }
wait_picture_drawn() {
  wait_for 15 picture_drawn "$1" || e2e_fail "window $1 was not drawn"
}

# wait_object_shown ROLE NAME [SECONDS]: until the program shows an accessible of that role
# and name (needs start_accessibility_bus); for changes inside a window, such as a wizard's
# next page.
object_shown() { probe showing Fiskalo "$1" "$2"; }
wait_object_shown() {
  wait_for "${3:-30}" object_shown "$1" "$2" || e2e_fail "no $1 '$2' was shown"
}

# An XEmbed system tray (trayer) along the top right of the screen.
start_xembed_tray() {
  trayer --edge top --align right --SetDockType true --widthtype pixel --width 120 \
         --height 24 --transparent false >"$E2E_TMP/trayer.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 10 sh -c "xwininfo -root -tree | grep -q '\"panel\"'" ||
    { e2e_fail "the tray did not start"; return 1; }
}

# The screen position "X Y" of the centre of the program's icon in the XEmbed tray, or
# nothing while there is none.
tray_icon_centre() {
  local panel
  panel=$(xwininfo -root -tree | awk '/"panel"/ {print $1; exit}')
  [ -n "$panel" ] || return 0
  xwininfo -tree -id "$panel" | awk '/\("fiskalo"/ {
      split($0, parts, "+"); split(parts[1], size, " ")
      n = split(size[length(size)], wh, "x")
      x = parts[length(parts) - 1]; y = parts[length(parts)]
      print x + int(wh[1] / 2), y + int(wh[2] / 2); exit }'
}

# The absolute "X Y" of a window's client area.
window_position() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

window_mapped() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
window_hidden() { ! window_mapped "$1"; }

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_is_not() { [ "$(clipboard)" != "$1" ]; }

put_on_clipboard() {
  printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1
  wait_for 15 clipboard_holds "$1" || e2e_fail "[$1] did not arrive on the clipboard"
}
# Byte for byte, a line break at the end included (which $(...) would drop).
clipboard_holds() {
  local held
  held=$(xclip -o -selection clipboard 2>/dev/null; echo .)
  [ "${held%.}" = "$1" ]
}

# wait_clipboard_change OLD [SECONDS]: prints the clipboard once it holds something else than
# OLD. Runs in $(...), where a failure cannot be counted: it says so, and the empty text it
# prints fails the check.
wait_clipboard_change() {
  local seconds=${2:-10}
  if wait_for "$seconds" clipboard_is_not "$1"; then
    clipboard
  else
    echo "FAIL: nothing new arrived on the clipboard within $seconds s" >&2
  fi
}

# copy_with KEYS...: what the program puts on the clipboard when KEYS are pressed, within
# E2E_COPY_SECONDS.
E2E_CLIPBOARD_MARK="(e2e: nothing copied yet)"
copy_with() {
  put_on_clipboard "$E2E_CLIPBOARD_MARK"
  xdotool key "$@"
  wait_clipboard_change "$E2E_CLIPBOARD_MARK" "${E2E_COPY_SECONDS:-10}"
}

# The whole text of the focused field or page, through the clipboard.
copy_focused() { copy_with ctrl+a ctrl+c; }

# check_help_page NAME TEXT: the help window opens and its page holds TEXT; sets help
check_help_page() {
  wait_window "Fiskalo-Hilfe" || return 1
  help=$WINDOW
  xdotool windowactivate --sync "$help"
  check_contains "$1" "$(focused_text_with "$2")" "$2"
}

# focused_text_with NEEDLE: the focused page's text once it holds NEEDLE (a page that is
# still loading is copied again), or its last text after 30 s.
focused_text_with() {
  local text deadline=$((SECONDS + 30))
  while :; do
    text=$(E2E_COPY_SECONDS=3 copy_focused 2>/dev/null)
    [[ "$text" != *"$1"* && $SECONDS -lt $deadline ]] || break
  done
  printf '%s' "$text"
}
