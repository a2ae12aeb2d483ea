#!/usr/bin/env bash
# A bookkeeper's day by mouse: twenty calculations, each started with a click on the gross
# field's button while the net field's history list is open most of the time, the rate
# switched by its key half way; the tape is saved, read back as a spreadsheet's import dialog
# reads it with its defaults, and summed. Closing asks about rows added since.
source "$(dirname "$0")/lib.sh"

start_session
start_accessibility_bus
folder="$E2E_TMP/program"
make_program_folder "$folder"
printf '[Calculation]\r\nRound=2\r\n' >"$folder/kelta.ini"
start_main_window "$folder"
probe wait Fiskalo 15 || e2e_fail "the program is not on the accessibility bus"

y=$((menu + 50))
gross_button_x=375 # the gross field's button at its right end
amounts=(1234,56 12 2500,5 25 99,99 9 1234,567 123 100,01 10
         7,5 7 3333,33 33 0,01 0 45,45 4 1000000 100)
opened=0
gross_shown=()
for index in "${!amounts[@]}"; do
  amount=${amounts[$index]}
  if [ "$index" -eq 10 ]; then
    click_at "$main" 50 "$y"
    xdotool key ctrl+7 # the reduced rate, as if typed into the rate field
  fi
  type_into_field "$main" 50 "$y" "$amount"
  if wait_for 3 other_window_shown; then
    opened=$((opened + 1))
    [ "$opened" -eq 1 ] && screenshot root history-list-open
  fi
  click_at "$main" "$gross_button_x" "$y"
  wait_for 5 sh -c '! xdotool search --onlyvisible --pid '"$PROGRAM_PID"' 2>/dev/null | grep -v -x '"$main"' | grep -q .' ||
    e2e_fail "the list stayed open after the click on the button ($amount)"
  gross=$(read_field "$main" 320 "$y")
  gross_shown+=("$gross")
  rate=19
  [ "$index" -ge 10 ] && rate=7
  # The command ran: the gross amount shown belongs to this net amount, to the cent.
  diff=$(/usr/bin/python3 -c '
import sys
from decimal import Decimal
net = Decimal(sys.argv[1].replace(",", "."))
shown = Decimal(sys.argv[2].replace(".", "").replace(",", "."))
expected = net * (100 + int(sys.argv[3])) / 100
print("ok" if abs(shown - expected) <= Decimal("0.005") else "off: %s" % shown)' "$amount" "$gross" "$rate")
  check "click $((index + 1)) on the gross button computed $amount" "$diff" "ok"
done
check "the history list was open at half of the clicks or more" "$([ "$opened" -ge 10 ] && echo yes || echo "no ($opened)")" "yes"
screenshot "$main" bookkeeping-main-window

# A paste that is no number: the field keeps its amount and a note shows beside it.
put_on_clipboard "Summe: siehe Anlage"
click_at "$main" 50 "$y"
xdotool key ctrl+v
wait_for 5 other_window_shown || e2e_fail "no note beside the field after a refused paste"
screenshot root refused-paste-note
check "the refused paste left the amount" "$(read_field "$main" 50 "$y")" "100"

xdotool key ctrl+r
wait_window "Rechenstreifen" || { e2e_finish; exit 1; }
tape=$WINDOW
screenshot "$tape" bookkeeping-tape
check "the tape is no transient the window manager keeps above the main window" \
  "$(xprop -id "$tape" WM_TRANSIENT_FOR | grep -c 'window id' || true)" "0"
# Activated, the main window comes in front of the tape.
xdotool windowactivate --sync "$main"
stacked_above() { # WINDOW OTHER: WINDOW is higher in the window manager's stacking order
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g' | tr ' ' '\n' |
    while read -r id; do printf '%d\n' "$id"; done |
    awk -v a="$1" -v b="$2" '$1 == a {ia = NR} $1 == b {ib = NR} END {exit !(ia > ib)}'
}
wait_for 10 stacked_above "$main" "$tape" || e2e_fail "the tape stays above the activated main window"
screenshot root bookkeeping-screen
xdotool windowactivate --sync "$tape"
sums=$(probe description Fiskalo label "Summen je Steuersatz" || true)
printf '%s\n' "$sums" >"$E2E_ARTIFACTS/bookkeeping-sums.txt"

xdotool key alt+s
wait_window "Rechenstreifen speichern unter" || { e2e_finish; exit 1; }
xdotool key ctrl+a
xdotool type --delay 12 "$E2E_TMP/tag"
xdotool key Return
wait_window_gone "Rechenstreifen speichern unter" "the file dialog did not close"
wait_for 15 test -s "$E2E_TMP/tag.csv" || e2e_fail "no file was written"
cp "$E2E_TMP/tag.csv" "$E2E_ARTIFACTS/bookkeeping-tape.csv" 2>/dev/null || true

# Read back twice: with Python's csv module and ';', and as LibreOffice's import dialog
# reads with its defaults (Tab, ',' and ';' all separate; a '"' opens a field after any of
# them). Both must give the same amounts in the same columns; then the columns are summed
# per rate and set against the amounts typed and the gross amounts seen, and against the
# sums the tape window shows.
result=$(/usr/bin/python3 - "$E2E_TMP/tag.csv" "${amounts[*]}" "${gross_shown[*]}" "$sums" <<'PY'
import csv, io, sys
from decimal import Decimal

path, typed, grosses, shown = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4]
raw = open(path, "rb").read()
problems = []
if not raw.startswith(b"\xef\xbb\xbf"):
    problems.append("no byte-order mark")
text = raw.decode("utf-8-sig")
if text.count("\r\n") != 21 or text.replace("\r\n", "").count("\n"):
    problems.append("not 21 CR LF lines")
by_semicolon = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))

def as_offered(line):
    fields, field, quoted, i = [], "", False, 0
    started = False
    while i < len(line):
        c = line[i]
        if quoted:
            if c == '"' and line[i + 1:i + 2] == '"':
                field += '"'; i += 1
            elif c == '"':
                quoted = False
            else:
                field += c
        elif c == '"' and not started:
            quoted = True; started = True
        elif c in ";,\t":
            fields.append(field); field, started = "", False
        else:
            field += c; started = True
        i += 1
    fields.append(field)
    return fields

offered = [as_offered(line) for line in text.split("\r\n") if line]
if offered != by_semicolon:
    problems.append("the import defaults split differently: %r" % offered[:2])
header, rows = by_semicolon[0], by_semicolon[1:]
if header != ["Zeit", "Netto", "MwSt-Satz", "MwSt-Anteil", "Brutto", "berechnet"]:
    problems.append("header %r" % header)
if len(rows) != 20:
    problems.append("%d rows" % len(rows))
def number(text):
    return Decimal(text.replace(".", "").replace(",", "."))
sums = {}
for row, net, gross in zip(rows, typed, grosses):
    if row[1] != net:
        problems.append("Netto %r, typed %r" % (row[1], net))
    if row[4] != gross:
        problems.append("Brutto %r, shown %r" % (row[4], gross))
    # Share and gross are each rounded to the cent: as shown they add up within a cent.
    if abs(number(row[1]) + number(row[3]) - number(row[4])) > Decimal("0.01"):
        problems.append("row does not add up: %r" % row)
    total = sums.setdefault(row[2], [Decimal(0)] * 3)
    for k, column in enumerate((1, 3, 4)):
        total[k] += number(row[column])
def german(value, places):
    q = Decimal(1).scaleb(-places)
    s = "{:,.{}f}".format(value.quantize(q), places)
    return s.replace(",", "_").replace(".", ",").replace("_", ".")
def places(column, rate):
    return max(len(r[column].split(",")[1]) if "," in r[column] else 0 for r in rows if r[2] == rate)
expected = "\n".join(
    "%s %%: Netto %s \u00b7 MwSt %s \u00b7 Brutto %s" % (
        rate, german(t[0], places(1, rate)), german(t[1], places(3, rate)), german(t[2], places(4, rate)))
    for rate, t in sums.items())
if shown.strip() != expected:
    problems.append("the window's sums %r, the file's %r" % (shown, expected))
print("\n".join(problems) if problems else "ok")
print(expected, file=sys.stderr)
PY
)
check "the saved tape read back and summed" "$result" "ok"

# A row added after the saving: closing asks once; "Abbrechen" keeps the program, "Nein"
# ends it.
type_into_field "$main" 50 "$y" "1"
click_at "$main" "$gross_button_x" "$y"
xdotool windowactivate --sync "$main" key alt+F4
wait_window "Fiskalo beenden" || { e2e_finish; exit 1; }
question=$WINDOW
screenshot "$question" tape-closing-question
check_contains "the question names the tape" "$(probe tree Fiskalo)" "Der Rechenstreifen enthält Berechnungen"
answer_window "$question" Escape
check "Abbrechen keeps the program" "$(program_running && echo running)" "running"
check "asked once" "$( (xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Fiskalo beenden$' || true) | wc -l)" "0"
xdotool windowactivate --sync "$main" key alt+F4
wait_window "Fiskalo beenden" || { e2e_finish; exit 1; }
answer_window "$WINDOW" alt+n
wait_for_program_end 15
check "Nein ends the program" "$PROGRAM_STATUS" "0"
e2e_finish
