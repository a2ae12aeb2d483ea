#!/usr/bin/env bash
# What a clipboard owner can cost the program on X11: the growth of the peak resident memory
# (VmHWM) when the tray menu reads a 50 MB and a 500 MB text, and the time from the right
# click to the shown menu while the owner never answers. Goals: within 5 MB of the idle
# program, and under one second.
# Usage: bench/clipboard_bounds.sh [build folder, default build-release] [sizes in MB...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
shift || true
sizes=("${@:-50 500}")
artifacts=$(mktemp -d /tmp/fiskalo-clipboard-bounds-XXXXXX)
source "$root/tests/e2e/lib.sh" "$build/bin/fiskalo" "$artifacts"
trap 'e2e_cleanup; rm -rf "$artifacts"' EXIT

start_session
start_xembed_tray
folder="$E2E_TMP/program"
make_program_folder "$folder"
start_main_window "$folder"
wait_picture_drawn "$main"
xdotool windowactivate --sync "$main"
open_menu alt+d
xdotool key s
wait_for 15 window_hidden "$main" || { e2e_fail "window still shown"; exit 1; }

tray_icon_shown() { [ -n "$(tray_icon_centre)" ]; }
peak() { awk '/VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status"; }
now_ms() { date +%s%3N; }
# menu_time: milliseconds from the right click to the tray menu's window; closes it again.
menu_time() {
  local before started shown menu
  wait_for 15 tray_icon_shown || { e2e_fail "no tray icon"; exit 1; }
  before=$(other_windows)
  started=$(now_ms)
  xdotool mousemove $(tray_icon_centre) click 3
  wait_for 60 new_window_since "$before" || { e2e_fail "the tray menu did not open"; exit 1; }
  shown=$(now_ms)
  menu=$(comm -13 <(sort <<<"$before") <(other_windows | sort) | head -n1)
  xdotool key Escape
  wait_for 15 window_closed "$menu" || true
  echo $((shown - started))
}
owner_holds() { [ "$(xclip -o -selection clipboard 2>/dev/null | head -c 8)" = "$1" ]; }

menu_time >/dev/null # the menu's own first cost
idle=$(peak)
printf 'peak resident memory when idle: %d KiB\n' "$idle"
for size in ${sizes[*]}; do
  head -c $((size * 1000000)) /dev/zero | tr '\0' '7' >"$E2E_TMP/text.txt"
  xclip -selection clipboard -i -quiet <"$E2E_TMP/text.txt" >/dev/null 2>&1 &
  owner=$!
  wait_for 120 owner_holds 77777777 || { e2e_fail "the text did not arrive"; exit 1; }
  took=$(menu_time)
  printf '%4d MB text: peak grew by %6d KiB, menu after %5d ms\n' "$size" $(($(peak) - idle)) "$took"
  kill "$owner" 2>/dev/null || true
  rm -f "$E2E_TMP/text.txt"
done

printf '200' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
owner=$!
wait_for 15 owner_holds 200 || { e2e_fail "200 did not arrive"; exit 1; }
kill -STOP "$owner"
printf 'owner that never answers: menu after %d ms\n' "$(menu_time)"
kill -CONT "$owner"
kill "$owner" 2>/dev/null || true
