#!/usr/bin/env bash
# Faults a user's machine produces, with the real program: a kelta.ini marked read-only, a
# program folder nobody may write with "/log", two instances started and closed at once, and
# the program killed while it writes its settings.
source "$(dirname "$0")/lib.sh"

start_session

# The settings file with the start's date and time replaced, CR LF as LF.
normalized_config() {
  tr -d '\r' <"$1" | sed -E 's/^LastDate=[0-9]{2}\.[0-9]{2}\.[0-9]{4}$/LastDate=<date>/; s/^LastTime=[0-9]{2}:[0-9]{2}:[0-9]{2}$/LastTime=<time>/'
}

# complete_config X Y VAT: the whole file after a start and close with these values
complete_config() {
  printf '%s\n' "[Info]" "Version=2.1" "Programm=Fiskalo" "LastDate=<date>" "LastTime=<time>" \
    "[MainWindow]" "x=$1" "y=$2" "[Calculation]" "Round=-1" "VAT=$3" "[Common]" \
    "HighlightChanges=255" "KeepVAT=1" "Foreground=0" "MinimizeToTray=0"
}

# --- kelta.ini marked read-only (mode 0444): byte for byte the same after a start and close.
# The permission bits are the user's mark, so this holds when root runs the program too.
folder="$E2E_TMP/protected"
make_program_folder "$folder"
printf '[Info]\r\nVersion=1.0\r\n[Calculation]\r\nVAT=7\r\n[Common]\r\nKeepVAT=1\r\n' >"$folder/kelta.ini"
chmod 0444 "$folder/kelta.ini"
before=$(sha256sum <"$folder/kelta.ini")
start_main_window "$folder"
check "read-only kelta.ini: its rate is read" "$(read_field "$main" 215 $((menu + 18)))" "7"
type_into_field "$main" 215 $((menu + 18)) "16"
close_by_alt_f4 "read-only kelta.ini: ended cleanly"
check "read-only kelta.ini: unchanged" "$(sha256sum <"$folder/kelta.ini")" "$before"
check "read-only kelta.ini: still 0444" "$(stat -c %a "$folder/kelta.ini")" "444"
check "read-only kelta.ini: no other file" "$(ls -A "$folder" | paste -sd,)" "fiskalo,kelta.chm,kelta.ini,modules"

# --- A program folder nobody may write, started with "/log", and no per-user folder to go to
# either: the start-log box comes once for every start-log entry (32 in a start without
# faults), then the program runs and closes.
folder="$E2E_TMP/locked"
make_program_folder "$folder"
chmod 0555 "$folder"
mkdir -m 0555 "$E2E_TMP/locked-data"
export XDG_DATA_HOME="$E2E_TMP/locked-data"
start_program "$folder" /log
unset XDG_DATA_HOME
boxes=0
seen=" "
box_text=""
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ]; do
  box=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Fiskalo$' 2>/dev/null | head -n1 || true)
  # The main window is titled "Fiskalo" for a moment when it maps: only dialogs count.
  if [ -n "$box" ] && ! xprop -id "$box" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; then
    box=""
  fi
  # A box that is closing may still be listed beside the next one: count each once.
  if [ -n "$box" ] && [[ $seen != *" $box "* ]]; then
    boxes=$((boxes + 1))
    if [ $boxes -eq 1 ]; then
      await_focus "$box"
      screenshot "$box" start-log-denied
      box_text=$(read_message_box "$box")
    fi
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key Return
    seen+="$box "
  elif [ -n "$(window_id "Fiskalo 2.1")" ]; then
    break
  else
    sleep 0.05 # the next poll: a box or the main window
  fi
done
check_contains "read-only folder: the start-log box" "$box_text" \
  "Die angeforderte Start-Protokollierung konnte nicht vollständig durchgeführt werden (Zugriff auf StartLog.txt verweigert)"
check "read-only folder: one box per start-log entry" "$boxes" "32"
if wait_window "Fiskalo 2.1"; then
  xdotool key alt+F4
fi
wait_for_program_end 15
check "read-only folder: ended cleanly" "$PROGRAM_STATUS" "0"
check "read-only folder: nothing written" "$(ls -A "$folder" | paste -sd,)" "fiskalo,kelta.chm,modules"
check "read-only folder: nothing in the data folder either" "$(ls -A "$E2E_TMP/locked-data" | wc -l)" "0"
chmod 0755 "$folder"

# --- Two instances started and closed at once, without a help file, with "/log": both start
# logs whole, the error log whole lines, kelta.ini one instance's complete version.
solo="$E2E_TMP/solo"
pair="$E2E_TMP/pair" # the same length as solo, so the logs have the same length
for folder in "$solo" "$pair"; do
  make_program_folder "$folder"
  rm "$folder/kelta.chm"
done
# One instance alone first: the start log one run writes.
start_program "$solo" /log
wait_window_of "$PROGRAM_PID" "Fehler" && xdotool key Return
wait_window_of "$PROGRAM_PID" "Fiskalo 2.1" && xdotool key alt+F4
wait_for_program_end 15
solo_length=$(stat -c %s "$solo/StartLog.txt")

start_program "$pair" /log
first=$PROGRAM_PID
start_program "$pair" /log
second=$PROGRAM_PID
# Both boxes first: a box that appears while the other is answered would take the key.
boxes=()
for pid in "$first" "$second"; do
  wait_window_of "$pid" "Fehler" && boxes+=("$WINDOW")
done
for box in "${boxes[@]}"; do answer_window "$box" Return; done
wait_window_of "$first" "Fiskalo 2.1"
first_window=$WINDOW
wait_window_of "$second" "Fiskalo 2.1"
second_window=$WINDOW
menu=$(menu_height "$first_window")
xdotool windowactivate --sync "$first_window"
type_into_field "$first_window" 215 $((menu + 18)) "7"
xdotool windowactivate --sync "$second_window"
xdotool windowmove --sync "$second_window" 600 300
type_into_field "$second_window" 215 $((menu + 18)) "16,5"
second_x=$(xwininfo -id "$second_window" | awk '/Absolute upper-left X/ {print $4}')
second_y=$(xwininfo -id "$second_window" | awk '/Absolute upper-left Y/ {print $4}')
screenshot "$second_window" two-instances
xdotool windowactivate --sync "$first_window" key alt+F4 windowactivate --sync "$second_window" key alt+F4
for PROGRAM_PID in "$first" "$second"; do
  wait_for_program_end 15
  check "two instances: $PROGRAM_PID ended cleanly" "$PROGRAM_STATUS" "0"
done
log=$(cat "$pair/StartLog.txt")
check "two instances: the start log holds both runs whole" "$(stat -c %s "$pair/StartLog.txt")" "$((2 * solo_length))"
check "two instances: two completed starts" "$(grep -o 'Startphase abgeschlossen.' <<<"$log" | wc -l)" "2"
check "two instances: two help-file errors" "$(grep -o 'FEHLER: Hilfedatei nicht gefunden!' <<<"$log" | wc -l)" "2"
error_lines=$(tr -d '\r' <"$pair/ErrorLog.txt" | grep -cvE "^\[[0-9.]{10}, [0-9:]{8}\] Hilfedatei nicht gefunden\. Pfad: $pair/kelta\.chm\$" || true)
check "two instances: every error-log line whole" "$error_lines" "0"
config=$(normalized_config "$pair/kelta.ini")
window_x=$(tr -d '\r' <"$pair/kelta.ini" | sed -n 's/^x=//p')
if [ "$config" == "$(complete_config 328 224 7)" ]; then
  echo "ok: two instances: kelta.ini is the first instance's version"
elif [ "$config" == "$(complete_config "$window_x" "$(tr -d '\r' <"$pair/kelta.ini" | sed -n 's/^y=//p')" 16,5)" ] && [ "$window_x" != 328 ]; then
  echo "ok: two instances: kelta.ini is the second instance's version"
else
  e2e_fail "two instances: kelta.ini is neither instance's version: [$config]"
fi
E2E_CHECKS=$((E2E_CHECKS + 1))

# --- Killed while it writes kelta.ini: starts and closes in a loop, each close cut short by
# SIGKILL a few milliseconds in. The file is always a complete old or new version.
folder="$E2E_TMP/killed"
make_program_folder "$folder"
rates=(5 6 7 8 9 10 11 12)
kept=19
torn=0
for rate in "${rates[@]}"; do
  start_main_window "$folder" || break
  type_into_field "$main" 215 $((menu + 18)) "$rate"
  xdotool key alt+F4
  # A random moment into the close, whatever the program is doing then.
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$PROGRAM_PID" 2>/dev/null || true
  wait_for_program_end 15
  if [ -f "$folder/kelta.ini" ]; then
    config=$(normalized_config "$folder/kelta.ini")
    if [ "$config" == "$(complete_config 328 224 "$rate")" ]; then
      kept=$rate
    elif [ "$config" != "$(complete_config 328 224 "$kept")" ] &&
         [ "$config" != "$(printf '%s\n' "[Info]" "Version=2.1" "Programm=Fiskalo" "LastDate=<date>" "LastTime=<time>")" ]; then
      torn=$((torn + 1))
      e2e_fail "killed at rate $rate: kelta.ini is neither the old nor the new version: [$config]"
    fi
  fi
done
check "killed while writing: kelta.ini always complete" "$torn" "0"
echo "killed while writing: last kept rate $kept of ${rates[-1]}; leftover temporary files: $(ls -A "$folder" | grep -c '^\.kelta\.ini\.tmp' || true)"

# --- A link named ErrorLog.txt, then a named pipe of that name, in a program folder without a
# help file (whose absence is written to the error log at every start): the link's target is
# left alone, the pipe blocks nothing, and both stay what they are.
folder="$E2E_TMP/planted"
make_program_folder "$folder"
rm "$folder/kelta.chm"
printf 'kostbar\n' >"$E2E_TMP/precious.txt"
ln -s "$E2E_TMP/precious.txt" "$folder/ErrorLog.txt"
for planted in link pipe; do
  if [ "$planted" = pipe ]; then rm "$folder/ErrorLog.txt" && mkfifo "$folder/ErrorLog.txt"; fi
  start_program "$folder"
  wait_window "Fehler" || true
  check_contains "planted $planted: the missing help file is reported" "$(read_message_box "$WINDOW")" "Die Hilfedatei wurde nicht gefunden."
  xdotool key Return
  wait_window "Fiskalo 2.1" || true
  close_by_alt_f4 "planted $planted: ended cleanly" "$WINDOW"
done
check "the link's target is untouched" "$(cat "$E2E_TMP/precious.txt")" "kostbar"
check "the pipe is still a pipe" "$([ -p "$folder/ErrorLog.txt" ] && echo yes)" "yes"
e2e_finish
