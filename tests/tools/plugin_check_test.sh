#!/usr/bin/env bash
# fiskalo-plugin-check on real files: the example and the well-behaved test plug-ins pass and
# every call is named; a text file, misspelt entry points, a text without NUL and a plug-in
# that never lets the program close fail, each with its reason and the file name. A table of
# broken plug-ins (a crash in each call, an exception, a slow and a hung call, a window left
# behind, nothing exported, C++ names, near misses, wrong file names, a missing file) with
# the exit status and the words each must get; a crash between two good files.
#   plugin_check_test.sh <fiskalo-plugin-check> <test plug-in folder> <example> <C example>
set -uo pipefail
checker=$1 plugins=$2 example=$3 c_example=$4
failures=0 checks=0
tmp=$(mktemp -d /tmp/fiskalo-check-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

check() {
  checks=$((checks + 1))
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected [$3], got [$2]" >&2; failures=$((failures + 1)); fi
}
check_contains() {
  checks=$((checks + 1))
  if [[ "$2" == *"$3"* ]]; then echo "ok: $1"; else echo "FAIL: $1: [$3] not in output" >&2; failures=$((failures + 1)); fi
}
# run NAME FILE...: the checker's English report in $report, its exit status in $status
run() {
  report=$(LANG=C LC_ALL=C "$checker" "$@" 2>/dev/null)
  status=$?
}
# misbehave ENTRY HOW [OPTION...]: BROKEN.DLL misbehaving in ENTRY, checked alone; without
# the wait after calls unless an option asks for it
misbehave() {
  local entry=$1 how=$2; shift 2
  report=$(FISKALO_TEST_BROKEN_CALL=$entry FISKALO_TEST_BROKEN_HOW=$how LANG=C LC_ALL=C \
           "$checker" --settle 0 "$@" "$plugins/BROKEN.DLL" 2>/dev/null)
  status=$?
}

run "$example" "$c_example" "$plugins/TRACE.DLL" "$plugins/NONE.DLL" "$plugins/SILENT.DLL" "$plugins/CP1252.DLL"
check "well-behaved plug-ins pass" "$status" "0"
for call in _InformFullVersion'(1)' _InformProgrammName'("Fiskalo")' _InformProgrammInternalName'("KELTA")' \
            _InformProgrammVersion'("2.1")' _InformProgrammArt'(1)' _InformPlugInRevision'(1, 2)' \
            _GetDLLMenu _DoCreate _DoFirstActivate _DoMenuClick _DoIdentName _DoIdentVersion \
            _DoDesignedFor _DoLicence _DoCanClose _DoClose dlclose; do
  check_contains "the report names $call" "$report" "    $call"
done
check_contains "the example's menu caption" "$report" '_GetDLLMenu caption: "&MwSt-Tabelle..."'
check_contains "the example's message box is closed" "$report" 'closed: "MwSt-Tabelle"'
check_contains "the C example's menu caption" "$report" '_GetDLLMenu caption: "&Notiz anlegen"'
check_contains "Windows-1252 texts are read" "$report" '_DoIdentName: "Größe"'
check_contains "the consent is reported" "$report" "answer: may close"
check_contains "a missing entry point is optional" "$report" "_DoClose: missing (optional)"

printf 'not a shared object\n' >"$tmp/PLUGIN01.DLL"
run "$tmp/PLUGIN01.DLL"
check "a text file fails" "$status" "1"
check_contains "a text file: reason and name" "$report" "ERROR: $tmp/PLUGIN01.DLL: not an ELF shared object for this machine"

run "$plugins/MISSPELT.DLL"
check "misspelt names fail" "$status" "1"
check_contains "no underscore" "$report" "ERROR: $plugins/MISSPELT.DLL: exports \"DoCreate\", probably meant \"_DoCreate\""
check_contains "wrong letter case" "$report" "exports \"_GetDllMenu\", probably meant \"_GetDLLMenu\""

run "$plugins/FLOOD.DLL"
check "a text without NUL fails" "$status" "1"
check_contains "no NUL: reason and name" "$report" \
  "ERROR: $plugins/FLOOD.DLL: _DoIdentName fills the whole buffer without a terminating NUL (at most 999 bytes and a NUL)"

run "$plugins/WIDE.DLL"
check "never consenting fails" "$status" "1"
check_contains "never consenting: reason" "$report" "refuses to close three times in a row"

run "$example" "$tmp/PLUGIN01.DLL"
check "one bad file among good ones fails" "$status" "1"

report=$(LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$checker" "$plugins/MISSPELT.DLL" 2>/dev/null)
check_contains "German under a German locale" "$report" "FEHLER: $plugins/MISSPELT.DLL: exportiert \"DoCreate\", gemeint ist wohl \"_DoCreate\""

"$checker" >/dev/null 2>&1
check "no file: usage" "$?" "2"

# --- A crash in each call the program makes ends the child, never the checker.
for entry in _InformFullVersion _InformProgrammName _InformProgrammInternalName _InformProgrammVersion \
             _InformProgrammArt _InformPlugInRevision _GetDLLMenu _DoCreate _DoFirstActivate \
             _DoMenuClick _DoIdentName _DoIdentVersion _DoDesignedFor _DoLicence _DoShowAbout \
             _DoCanClose _DoClose; do
  misbehave "$entry" crash
  check "crash in $entry: fails" "$status" "1"
  check_contains "crash in $entry: in words" "$report" \
    "ERROR: $plugins/BROKEN.DLL: crashed in $entry: SIGSEGV (address 0)"
  check_contains "crash in $entry: the call was announced first" "$report" "    $entry("
done

# --- Other ways to fail, as table rows: ENTRY|HOW|OPTIONS|EXIT STATUS|WORDS
while IFS='|' read -r entry how options expected words; do
  # shellcheck disable=SC2086 # the options are words
  misbehave "$entry" "$how" $options
  check "$how in $entry: exit status" "$status" "$expected"
  check_contains "$how in $entry: in words" "$report" "$words"
done <<'TABLE'
_DoCreate|throw||1|BROKEN.DLL: an exception escaped from _DoCreate (kaputt)
_DoMenuClick|throw||1|BROKEN.DLL: an exception escaped from _DoMenuClick (kaputt)
_DoCanClose|throw||1|BROKEN.DLL: an exception escaped from _DoCanClose (kaputt)
_DoIdentName|throw||1|BROKEN.DLL: an exception escaped from _DoIdentName (kaputt)
_DoCreate|latecrash:1500|--settle 3|1|crashed after _DoCreate, while the program ran on (in a timer or thread of the plug-in): SIGSEGV
_DoMenuClick|latecrash:1500|--settle 3|1|crashed after _DoMenuClick, while the program ran on (in a timer or thread of the plug-in): SIGSEGV
_DoCreate|chatter|--time-limit 3|1|the check did not end within 6.0 s
_DoMenuClick|sleep:1500||0|_DoMenuClick took 1.
_DoMenuClick|sleep:1500||0|s: the program's window freezes meanwhile
_DoShowAbout|sleep:20000|--time-limit 2|1|_DoShowAbout did not return within 2.0 s and was ended: the program would hang
_DoClose|exit||1|the process ended in _DoClose with exit status 3 (a plug-in must never end the program)
_DoCreate|closefds|--time-limit 2|1|the process did not end within 2.0 s in _DoCreate after it closed its reports, and was ended
TABLE

# --- A helper the plug-in forks, or a child that closed its reports, keeps no one waiting
# and leaves no process behind: HOW|OPTIONS|EXIT STATUS|WORDS
while IFS='|' read -r how options expected words; do
  pid_file="$tmp/helper-$how.pid"
  started=$SECONDS
  # shellcheck disable=SC2086
  report=$(FISKALO_TEST_BROKEN_CALL=_DoCreate FISKALO_TEST_BROKEN_HOW=$how FISKALO_TEST_PID_FILE=$pid_file \
           LANG=C LC_ALL=C timeout 60 "$checker" --settle 0 $options "$plugins/BROKEN.DLL" 2>/dev/null)
  status=$?
  check "$how: exit status" "$status" "$expected"
  check_contains "$how: in words" "$report" "$words"
  check "$how: within the limit" "$([ $((SECONDS - started)) -le 10 ] && echo yes)" "yes"
  if [ "$how" = fork ] || [ "$how" = setsid ]; then
    helper=$(cat "$pid_file" 2>/dev/null)
    check "$how: the helper was started" "$([ -n "$helper" ] && echo yes)" "yes"
    # Killed, it may stay a zombie until whoever adopted it reaps it: that runs nothing.
    check "$how: no helper left behind" \
      "$([ -n "$helper" ] && [ -e "/proc/$helper" ] && ! grep -q ') Z ' "/proc/$helper/stat" && echo left || echo none)" "none"
  fi
done <<'TABLE'
fork|--time-limit 5|0|  OK
setsid|--time-limit 5|0|  OK
closefds|--time-limit 2|1|the process did not end within 2.0 s
TABLE

# --- Ended from outside while a call runs: the plug-in's process goes too, the scratch
# folder is removed, and the checker ends as the signal asks.
mkdir -p "$tmp/interrupted"
FISKALO_TEST_BROKEN_CALL=_DoMenuClick FISKALO_TEST_BROKEN_HOW=sleep:60000 TMPDIR="$tmp/interrupted" \
  LANG=C LC_ALL=C "$checker" --settle 0 "$plugins/BROKEN.DLL" >"$tmp/interrupted.txt" 2>/dev/null &
checker_pid=$!
for _ in $(seq 100); do
  grep -q '_DoMenuClick(' "$tmp/interrupted.txt" && break
  sleep 0.1
done
check "interrupted: the call was running" "$(grep -c '_DoMenuClick(' "$tmp/interrupted.txt")" "1"
call_process=$(pgrep -P "$checker_pid" | head -n1)
check "interrupted: the plug-in ran in a process of its own" "$([ -n "$call_process" ] && echo yes)" "yes"
kill -TERM "$checker_pid"
wait "$checker_pid"
check "interrupted: ended as SIGTERM asks" "$?" "143"
check "interrupted: no plug-in process left" "$([ -n "$call_process" ] && [ -e "/proc/$call_process" ] && echo left || echo none)" "none"
check "interrupted: \$TMPDIR is empty afterwards" "$(ls -A "$tmp/interrupted")" ""
check_contains "interrupted: said so" "$(cat "$tmp/interrupted.txt")" "the check was interrupted"

# --- A file the program would refuse where it lies fails here too, with the same reason.
mkdir -p "$tmp/open" && chmod 777 "$tmp/open"
cp "$plugins/NONE.DLL" "$tmp/open/PLUGIN05.DLL"
run "$tmp/open/PLUGIN05.DLL"
check "world-writable folder: fails" "$status" "1"
check_contains "world-writable folder: the trust rule's words" "$report" \
  "the program does not load the file where it lies: "
check_contains "world-writable folder: the fix" "$report" "chmod go-w"


# --- A _DoCanClose that asks the user is legal: a warning, not a failure
report=$(FISKALO_TEST_ASK_ON_CLOSE=1 LANG=C LC_ALL=C timeout 60 "$checker" "$plugins/MODAL.DLL" 2>/dev/null)
status=$?
check "asking _DoCanClose: exit status" "$status" "0"
check_contains "asking _DoCanClose: the question is closed" "$report" 'closed: "Notizen"'
check_contains "asking _DoCanClose: in words" "$report" \
  "WARNING: $plugins/MODAL.DLL: asks when the window closes (a modal window in _DoCanClose); the check closed it each time"

# --- --folders: every folder the program searches, every file, and why one does not load
prog="$tmp/prog"
mkdir -p "$prog/PLUGINS" "$tmp/home/.local/share/fiskalo/PLUGINS"
cp "$plugins/NONE.DLL" "$prog/PLUGIN01.DLL"
cp "$plugins/NONE.DLL" "$prog/libskonto.so"
echo "no library" >"$prog/PLUGIN02.DLL"
cp "$plugins/NONE.DLL" "$prog/PLUGINS/PLUGIN01.DLL"
cp "$plugins/NONE.DLL" "$prog/PLUGINS/Aus.DLL"
cp "$plugins/NONE.DLL" "$prog/PLUGINS/Offen.DLL" && chmod 664 "$prog/PLUGINS/Offen.DLL"
cp "$plugins/NONE.DLL" "$tmp/home/.local/share/fiskalo/PLUGINS/plugin01.dll"
cp "$plugins/NONE.DLL" "$tmp/home/.local/share/fiskalo/PLUGINS/Eigen.DLL"
printf '[Fiskalo.AbgeschaltetePlugIns]\r\nAnzahl=1\r\nDatei1=%s\r\n' "$prog/PLUGINS/Aus.DLL" >"$prog/kelta.ini"
report=$(HOME="$tmp/home" XDG_DATA_HOME="" LANG=C LC_ALL=C timeout 60 "$checker" --folders "$prog" 2>/dev/null)
status=$?
check "--folders: exit status" "$status" "0"
while IFS= read -r words; do
  check_contains "--folders: $words" "$report" "$words"
done <<TABLE
Folder $prog/
  libskonto.so: not loaded: a name no rule loads
  PLUGIN01.DLL: loaded
  PLUGIN02.DLL: not loaded: does not load: $prog/PLUGIN02.DLL: file too short
Folder $prog/PLUGINS/
  Aus.DLL: not loaded: switched off
  Offen.DLL: not loaded: $prog/PLUGINS/Offen.DLL ist für andere beschreibbar; abhelfen mit: chmod go-w $prog/PLUGINS/Offen.DLL
  PLUGIN01.DLL: loaded
Folder $tmp/home/.local/share/fiskalo/PLUGINS/
  Eigen.DLL: loaded
  plugin01.dll: not loaded: shadowed by $prog/PLUGIN01.DLL
TABLE

# --- No temporary folder is left behind, however the check ends: HOW|OPTIONS
mkdir -p "$tmp/tmpdir"
while IFS='|' read -r how options; do
  # shellcheck disable=SC2086
  FISKALO_TEST_BROKEN_CALL=_DoMenuClick FISKALO_TEST_BROKEN_HOW=$how TMPDIR="$tmp/tmpdir" \
    LANG=C LC_ALL=C timeout 60 "$checker" $options "$plugins/BROKEN.DLL" >/dev/null 2>&1
  check "$how: \$TMPDIR is empty afterwards" "$(ls -A "$tmp/tmpdir")" ""
done <<'TABLE'
none|
crash|
sleep:20000|--time-limit 2
exit|
TABLE

# --- Mistakes seen in the file itself, and a window left behind: FILE|EXIT STATUS|WORDS
cp "$plugins/NONE.DLL" "$tmp/libsumme.so"
cp "$plugins/NONE.DLL" "$tmp/PLUGIN123.DLL"
mkdir -p "$tmp/PLUGINS" && cp "$plugins/NONE.DLL" "$tmp/PLUGINS/PLUGIN123.DLL"
cp "$plugins/NONE.DLL" "$tmp/PLUGIN42.DLL"
mkfifo "$tmp/PLUGIN77.DLL" # a named pipe must not hang the checker
while IFS='|' read -r file expected words; do
  run "$file"
  check "$(basename "$file"): exit status" "$status" "$expected"
  check_contains "$(basename "$file"): in words" "$report" "$words"
done <<TABLE
$plugins/NONE.DLL|0|WARNING: $plugins/NONE.DLL: exports none of the entry points: the program loads it but never calls it. Put FISKALO_PLUGIN_EXPORT in front of each definition
$plugins/MANGLED.DLL|1|ERROR: $plugins/MANGLED.DLL: exports _GetDLLMenu, _DoMenuClick under C++ names ("_Z11_GetDLLMenuPcS_", "_Z12_DoMenuClickPvPKc"), which the program never finds: declare them extern "C"
$plugins/NEARMISS.DLL|1|ERROR: $plugins/NEARMISS.DLL: exports "_DoLicense", which is no entry point; the nearest one is "_DoLicence": name it as the program calls it
$plugins/NEARMISS.DLL|1|exports "_GetDLLMenue", which is no entry point; the nearest one is "_GetDLLMenu"
$plugins/NEARMISS.DLL|1|exports "_DoMenuClicked", which is no entry point; the nearest one is "_DoMenuClick"
$tmp/PLUGIN77.DLL|1|ERROR: $tmp/PLUGIN77.DLL: is not a regular file
$tmp/libsumme.so|1|ERROR: $tmp/libsumme.so: "libsumme.so": the program never loads a file of this name. The program loads PLUGIN??.DLL
$tmp/PLUGIN123.DLL|0|The program loads "PLUGIN123.DLL" from: its subfolder PLUGINS/, ~/.local/share/fiskalo/PLUGINS/
$tmp/PLUGINS/PLUGIN123.DLL|0|The program loads "PLUGIN123.DLL" from: its subfolder PLUGINS/, ~/.local/share/fiskalo/PLUGINS/
$tmp/PLUGIN42.DLL|0|The program loads "PLUGIN42.DLL" from: the program folder, its subfolder PLUGINS/, ~/.local/share/fiskalo/PLUGINS/
$tmp/missing.DLL|1|ERROR: $tmp/missing.DLL: no such file
$plugins/LEFTOVER.DLL|1|a window of the plug-in is still alive after _DoClose (QWidget "Vergessen"): delete it in _DoClose
TABLE
run "$plugins/NEARMISS.DLL"
check "a near miss is no misspelling" "$(grep -c '_DoLicense' <<<"$report")" "1"
run "$tmp/missing.DLL"
check "a missing file is not called a wrong ELF file" "$(grep -c 'ELF' <<<"$report")" "0"

# --- The about box is called and closed like any modal window.
run "$example"
check_contains "the example's about box is called" "$report" "    _DoShowAbout("
check_contains "and closed" "$report" 'closed: "Über MwSt-Tabelle"'

# --- A crash between two good files: all three reports, in order, in a file.
FISKALO_TEST_BROKEN_CALL=_DoMenuClick FISKALO_TEST_BROKEN_HOW=crash LANG=C LC_ALL=C \
  "$checker" "$plugins/TRACE.DLL" "$plugins/BROKEN.DLL" "$example" >"$tmp/report.txt" 2>/dev/null
check "crash among good files: fails" "$?" "1"
check "crash among good files: three reports" "$(grep '^== ' "$tmp/report.txt" | sed 's|.*/||' | paste -sd,)" \
  "TRACE.DLL,BROKEN.DLL,$(basename "$example")"
check "crash among good files: each with its verdict" "$(grep -E '^  (OK|not OK)$' "$tmp/report.txt" | paste -sd,)" \
  "  OK,  not OK,  OK"
check_contains "crash among good files: the crash named" "$(cat "$tmp/report.txt")" "crashed in _DoMenuClick: SIGSEGV (address 0)"

# --- The command line.
report=$(LANG=C LC_ALL=C "$checker" --help 2>&1)
check "--help: exit status" "$?" "0"
check_contains "--help: usage" "$report" "usage: fiskalo-plugin-check [OPTION]... FILE..."
check "--help is no file" "$(grep -c 'ELF' <<<"$report")" "0"
"$checker" --bogus >/dev/null 2>&1
check "unknown option: usage error" "$?" "2"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
