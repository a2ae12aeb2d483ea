#!/usr/bin/env bash
# A second start while Fiskalo is hidden in the tray: a plain start of the same program brings
# the hidden window back and ends; every other second start is a program of its own, as before.
source "$(dirname "$0")/lib.sh"

start_session
start_xembed_tray
folder="$E2E_TMP/program"
make_program_folder "$folder"
other="$E2E_TMP/other"
make_program_folder "$other"
start_main_window "$folder"
first=$PROGRAM_PID

hide_in_tray() {
  xdotool windowactivate --sync "$main"
  open_menu alt+d && xdotool key s
  wait_for 15 window_hidden "$main" || e2e_fail "$1: the window did not hide"
}

ended() { ! [ -e "/proc/$1/stat" ] || grep -q ') Z ' "/proc/$1/stat"; }

# second_start LABEL FOLDER ARGS...: starts the program again; sets SECOND to its process.
second_start() {
  local label=$1 from=$2; shift 2
  "$from/fiskalo" "$@" >>"$E2E_TMP/second-start.txt" 2>&1 &
  SECOND=$!
  E2E_PIDS+=("$SECOND")
}

# A second start that runs on: its own window comes; closing it ends it cleanly, and the
# first program is untouched.
runs_on_its_own() {
  local label=$1
  # A sanitizer build's start on a loaded machine can take well over 15 s.
  wait_for 45 window_of_shown "$SECOND" "Fiskalo 2.1" ||
    { e2e_fail "$label: no window of its own"; return 0; }
  WINDOW=$(xdotool search --all --onlyvisible --pid "$SECOND" --name '^Fiskalo 2.1$' | head -n1)
  E2E_CHECKS=$((E2E_CHECKS + 1))
  echo "ok: $label: a window of its own"
  xdotool windowactivate --sync "$WINDOW"
  xdotool key alt+F4
  if wait_for 30 ended "$SECOND"; then
    set +e; wait "$SECOND"; local status=$?; set -e
    check "$label: the second program ended cleanly" "$status" "0"
  else
    e2e_fail "$label: the second program did not end"
  fi
  ended "$first" && e2e_fail "$label: the first program ended"
  return 0
}

# label ; hidden before (yes/no) ; folder of the second start ; its arguments ; what happens
rows=(
  'plain start, same folder, hidden ; yes ; folder ; - ; back'
  'plain start, same folder, shown ; no ; folder ; - ; own'
  'plain start, other folder, hidden ; yes ; other ; - ; own'
  'start with /log, same folder, hidden ; yes ; folder ; /log ; own'
)

for row in "${rows[@]}"; do
  IFS=';' read -r label hidden from arguments outcome <<<"$row"
  label=$(xargs <<<"$label") hidden=$(xargs <<<"$hidden") from=$(xargs <<<"$from")
  arguments=$(xargs <<<"$arguments") outcome=$(xargs <<<"$outcome")
  echo "== $label"
  [ "$hidden" = yes ] && hide_in_tray "$label"
  [ "$from" = folder ] && from=$folder || from=$other
  if [ "$arguments" = - ]; then
    second_start "$label" "$from"
  else
    second_start "$label" "$from" $arguments
  fi
  if [ "$outcome" = back ]; then
    wait_for 30 window_mapped "$main" || e2e_fail "$label: the hidden window did not come back"
    if wait_for 30 ended "$SECOND"; then
      set +e; wait "$SECOND"; status=$?; set -e
      check "$label: the second start ended at once" "$status" "0"
    else
      e2e_fail "$label: the second start did not end"
    fi
    check "$label: no window of its own" \
      "$(xdotool search --all --onlyvisible --pid "$SECOND" 2>/dev/null | wc -l)" "0"
  else
    runs_on_its_own "$label"
    if [ "$hidden" = yes ]; then
      check "$label: the first window stayed hidden" "$(window_hidden "$main" && echo hidden)" \
        "hidden"
    fi
  fi
  # Back to the shown window for the next row.
  if window_hidden "$main"; then
    "$folder/fiskalo" /zeigen >>"$E2E_TMP/second-start.txt" 2>&1 || true
    wait_for 30 window_mapped "$main" || e2e_fail "$label: /zeigen did not bring the window back"
  fi
done

program_running || e2e_fail "the first program ended"
close_by_alt_f4 "the first program ends cleanly" "$main"
e2e_finish
