#!/usr/bin/env bash
# A newcomer's first start with "/log" and close with Alt+F4 in an empty program folder,
# a second start that remembers the rate and the window position, and a program folder
# that cannot be written.
source "$(dirname "$0")/lib.sh"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"

# First start: the rate typed before closing is kept.
start_main_window "$folder" /log
type_into_field "$main" 215 $((menu + 18)) "7,5"
# The frame stands at the designed place, 328,224, so the client area lies inside it. A
# client area at 328,224 means the window manager took the position as the client's.
frame_at_design_place() {
  [ "$(xwininfo -id "$main" | awk '/Absolute upper-left/ {print $4}' | paste -sd,)" != "328,224" ]
}
wait_for 15 frame_at_design_place || e2e_fail "the frame was not moved to 328,224"
first_position=$(xwininfo -id "$main" | awk '/Absolute upper-left/ {print $4}' | paste -sd,)
screenshot "$main" first-start
close_by_alt_f4 "first run ended cleanly"

config=$(tr -d '\r' <"$folder/kelta.ini" | sed -E 's/^LastDate=[0-9]{2}\.[0-9]{2}\.[0-9]{4}$/LastDate=<date>/; s/^LastTime=[0-9]{2}:[0-9]{2}:[0-9]{2}$/LastTime=<time>/')
expected_config="[Info]
Version=2.1
Programm=Fiskalo
LastDate=<date>
LastTime=<time>
[MainWindow]
x=328
y=224
[Calculation]
Round=-1
VAT=7,5
[Common]
HighlightChanges=255
KeepVAT=1
Foreground=0
MinimizeToTray=0"
check "kelta.ini after the first start and close" "$config" "$expected_config"
check "kelta.ini uses CR LF" "$(grep -c $'\r$' "$folder/kelta.ini")" "16"

log=$(tr -d '\r' <"$folder/StartLog.txt" | sed -E 's/^\[[0-9]{2}\.[0-9]{2}\.[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}\] /[stamp] /')
qt_version=$(sed -n 's/.*Version \([0-9-]*\.[0-9-]*\)\.\.\. ok.*/\1/p' <<<"$log")
expected_log="[stamp] Weise Hilfe-ID zu... ok
[stamp] Bestimme Pfadnamen...
Programmverzeichnis ist: $folder/
-> Hilfedatei: $folder/kelta.chm (vorhanden)
-> Konfigurationsdatei: $folder/kelta.ini (nicht vorhanden)
ok
[stamp] Prüfe COMCTL32.DLL-Version... Version $qt_version... ok
[stamp] Überprüfe Hilfedatei... ok
[stamp] Schreibe Sitzungsdaten...
Version: 2.1
Name: Fiskalo
ok
[stamp] Lade und setze Fenstereinstellungen... -1 -1 ok
[stamp] Lade Einstellungen... ......ok
[stamp] Lade PlugIns... PlugIns sind aktiviert
ok
Startphase abgeschlossen."
check "StartLog.txt of a first start" "$log" "$expected_log"
check "the widget library version is read" "$([[ $qt_version =~ ^6\.[0-9]+$ ]] && echo yes)" "yes"

# Second start: the rate comes back and the window opens where it was.
start_main_window "$folder"
check "rate shown again" "$(read_field "$main" 215 $((menu + 18)))" "7,5"
client_position() { xwininfo -id "$main" | awk '/Absolute upper-left/ {print $4}' | paste -sd,; }
# Under load the window manager may take a moment to frame the window.
at_first_position() { [ "$(client_position)" = "$first_position" ]; }
wait_for 15 at_first_position || true
check "window where it was" "$(client_position)" "$first_position"
close_by_alt_f4 "second run ended cleanly"
check "position stays put across runs" "$(tr -d '\r' <"$folder/kelta.ini" | grep -E '^[xy]=' | paste -sd,)" "x=328,y=224"
check "no start log without /log" "$(grep -c 'Startphase' "$folder/StartLog.txt")" "1"

# A program folder nobody may write to: starts and closes without a crash. It runs as an
# unprivileged user, so the system's own refusal is tried too (the permission bits alone are
# tried as root in faults_e2e.sh); it must run, never skip.
locked="$E2E_TMP/locked"
make_program_folder "$locked"
chmod 755 "$E2E_TMP"
chmod 555 "$locked"
as_user=()
user_home="$HOME"
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    user_home="$E2E_TMP/nobody"
    mkdir -p "$user_home/runtime" && chown -R nobody "$user_home" && chmod 700 "$user_home/runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    e2e_fail "read-only folder: cannot drop root (setpriv or the user nobody is missing)"
  fi
fi
HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" \
  "${as_user[@]}" "$locked/fiskalo" >>"$E2E_TMP/program-output.txt" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
echo "read-only folder: running as $( ((${#as_user[@]})) && echo nobody || id -un)"
if wait_window "Fiskalo 2.1"; then
  locked_window=$WINDOW
  screenshot "$locked_window" read-only-folder
  xdotool key alt+F4
fi
wait_for_program_end 15
check "read-only folder: ended cleanly" "$PROGRAM_STATUS" "0"
check "read-only folder: nothing written" "$(ls "$locked" | paste -sd,)" "fiskalo,kelta.chm,modules"
e2e_finish
