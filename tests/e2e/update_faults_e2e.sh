#!/usr/bin/env bash
# The update check against servers that misbehave: one that trickles a byte now and then
# (ended with Escape, and by the deadline when nobody ends it), and one whose version fields
# carry markup that names /dev/zero as a picture (shown as text, nothing read).
source "$(dirname "$0")/lib.sh"

start_session
# The wizard's pages change inside one window: the screen reader's view tells which is shown.
start_accessibility_bus
folder="$E2E_TMP/program"
make_program_folder "$folder"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export FISKALO_UPDATE_URL="http://127.0.0.1:$port/update-info/fiskalo2.txt"

# MODE trickle: headers, then one byte every 2 s; MODE markup: a whole file at once.
cat >"$E2E_TMP/server.py" <<'SCRIPT'
import http.server, sys, time
mode_file, port = sys.argv[1], int(sys.argv[2])
body = ("<webupdatefile>\r\n[current]\r\n<b>3</b>\r\n<img src=\"file:///dev/zero\">\r\n0\r\n0\r\n"
        "<font size=9>01.02.2011</font>\r\nhttps://fiskalo.example.org/download/a.tar.gz\r\n\r\n\r\n"
        "</webupdatefile>\r\n").encode()
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        mode = open(mode_file).read().strip()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "markup":
            self.wfile.write(body)
            return
        for byte in body:
            self.wfile.write(bytes([byte]))
            self.wfile.flush()
            time.sleep(2)
    def log_message(self, *args):
        sys.stderr.write("GET\n")
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
SCRIPT
echo trickle >"$E2E_TMP/mode"
python3 "$E2E_TMP/server.py" "$E2E_TMP/mode" "$port" >"$E2E_TMP/http.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)"

start_main_window "$folder"

# Escape ends the wait at once, with no box.
open_update_wizard "$main"
xdotool key Return
wait_for 15 grep -q GET "$E2E_TMP/http.log" || e2e_fail "the server was not asked"
# The request is out: the wizard waits for the server's next byte, which Escape must not.
screenshot "$wizard" update-trickling
xdotool windowactivate --sync "$wizard"
started=$(date +%s%N)
xdotool key Escape
wait_window_gone "Update-Prüfung" "Escape did not close the wizard"
elapsed=$((($(date +%s%N) - started) / 1000000))
echo "closed ${elapsed} ms after Escape"
# At once, not at the next byte's or the deadline's pace: the bound is far from both the
# 60 s deadline and the length of the trickle, and far above a loaded machine's delay.
check "closed long before the deadline" "$([ "$elapsed" -lt 10000 ] && echo yes || echo "no: ${elapsed} ms")" "yes"
check "no box after Escape" "$(window_id 'Fehler bei der Update-Prüfung')" ""
check "the program still runs" "$(program_running && echo yes)" "yes"

# Nobody ends it: the deadline does, with the connection box and the failure page.
open_update_wizard "$main"
xdotool key Return
wait_window "Fehler bei der Update-Prüfung" 75 || e2e_fail "the deadline did not end the check"
check_contains "the deadline's box" "$(read_message_box "$WINDOW")" "Fehler beim Verbinden mit dem Server."
xdotool key Return
wait_object_shown "push button" "Schließen"
screenshot "$wizard" update-deadline-failure-page
xdotool windowactivate --sync "$wizard"
xdotool key Return # "&Schließen"
wait_window_gone "Update-Prüfung" "the failure page did not close"

# Markup in the version fields shows as text; /dev/zero is never read.
echo markup >"$E2E_TMP/mode"
xdotool windowactivate --sync "$main"
xdotool key alt+F4
wait_for_program_end 15
start_main_window "$folder" # a new run: the day's answer is not kept after a failure anyway
open_update_wizard "$main"
xdotool key Return
wait_object_shown "push button" "Schließen"
screenshot "$wizard" update-markup-as-text
check "no box for the markup" "$(window_id 'Fehler bei der Update-Prüfung')" ""
xdotool windowactivate --sync "$wizard"
xdotool key alt+s # "&Schließen" on the new-version page
wait_window_gone "Update-Prüfung" "the new-version page did not close"
close_by_alt_f4 "ended cleanly" "$main"
e2e_finish
