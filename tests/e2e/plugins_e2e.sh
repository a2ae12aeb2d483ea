#!/usr/bin/env bash
# Five real plug-ins (three in the program folder, two in PLUGINS) from start to closing:
# the complete call order, the installed plug-ins dialog, and a refusal that keeps the
# window open until the plug-in consents.
source "$(dirname "$0")/lib.sh"

built_plugins="$(cd "$(dirname "$E2E_PROGRAM")/../tests/plugins" && pwd)"

start_session
folder="$E2E_TMP/program"
make_program_folder "$folder"
for name in PLUGIN01.DLL PLUGIN02.DLL PLUGIN03.DLL PLUGINS/A.DLL PLUGINS/B.DLL; do
  mkdir -p "$(dirname "$folder/$name")"
  cp "$built_plugins/TRACE.DLL" "$folder/$name"
done
export FISKALO_PLUGIN_TRACE="$folder/trace.txt"
: >"$folder/PLUGIN02.DLL.refuse"

start_main_window "$folder"
wait_for 10 grep -q _DoFirstActivate "$folder/trace.txt" || e2e_fail "no first activation"

# PlugIns menu (right of "Bearbeiten"), its last entry "Installierte PlugIns...".
click_at "$main" 128 $((menu / 2))
xdotool key Up Return
if wait_window "Installierte PlugIns"; then
  screenshot "$WINDOW" installed-plugins
  xdotool key Escape
fi

# The first close is refused by PLUGIN02; PLUGIN03 and later are not asked.
xdotool windowactivate --sync "$main" key alt+F4
wait_for 10 grep -q "PLUGIN02.DLL _DoCanClose" "$folder/trace.txt" || e2e_fail "close not asked"
check "refused: still running" "$(program_running && echo yes)" "yes"
check "refused: settings not written" "$(grep -c MainWindow "$folder/kelta.ini" || true)" "0"

rm "$folder/PLUGIN02.DLL.refuse"
close_by_alt_f4 "consented: ended cleanly" "$main"

calls=$(awk '{print $1, $2}' "$folder/trace.txt")
all() { for name in PLUGIN01.DLL PLUGIN02.DLL PLUGIN03.DLL A.DLL B.DLL; do echo "$name $1"; done; }
identification() {
  for name in PLUGIN01.DLL PLUGIN02.DLL PLUGIN03.DLL A.DLL B.DLL; do
    printf '%s\n' "$name _DoIdentName" "$name _DoIdentVersion" "$name _DoDesignedFor" "$name _DoLicence"
  done
}
expected=$(
  for entry in _InformFullVersion _InformProgrammName _InformProgrammInternalName \
               _InformProgrammVersion _InformProgrammArt _InformPlugInRevision _GetDLLMenu \
               _DoCreate _DoFirstActivate; do all "$entry"; done
  identification
  echo "PLUGIN01.DLL _DoCanClose"; echo "PLUGIN02.DLL _DoCanClose"
  all _DoCanClose
  all _DoClose
)
check "call order from start to closing" "$calls" "$expected"
check "settings written before _DoClose" "$(grep -c '_DoClose.*settings-written' "$folder/trace.txt")" "5"
check "inform arguments" "$(grep -m1 _InformPlugInRevision "$folder/trace.txt")" "PLUGIN01.DLL _InformPlugInRevision 1 2"
e2e_finish
