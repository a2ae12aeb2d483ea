#!/usr/bin/env bash
# fiskalo-plugin-check on real files: the example and the well-behaved test plug-ins pass and
# every call is named; a text file, misspelt entry points, a text without NUL and a plug-in
# that never lets the program close fail, each with its reason and the file name.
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

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
