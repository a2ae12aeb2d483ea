#!/usr/bin/env bash
# F1 with crafted help files as kelta.chm: each one is shown or refused with a sentence, and
# the program stays alive, closes with Alt+F4 and reports nothing to the sanitizers. A page
# that names /dev/zero, a pipe and a picture on the disk is shown with none of them read, and
# its link to a file: address is not followed.
#   crafted_help_e2e.sh <fiskalo> <artifacts> <crafted_help_files>
source "$(dirname "$0")/lib.sh"
writer=${3:?usage: $0 <fiskalo> <artifacts> <crafted_help_files>}

start_session
crafted="$E2E_TMP/crafted"
mkdir -p "$crafted"
# The outside page's picture is a pipe nobody writes: reading it would block for ever.
mkfifo "$E2E_TMP/rohr"
"$writer" "$crafted" "$E2E_TMP/rohr" >"$E2E_TMP/crafted.txt"
check "the writer made its files" "$(wc -l <"$E2E_TMP/crafted.txt")" "9"

while read -r name outcome; do
  folder="$E2E_TMP/program-${name%.chm}"
  make_program_folder "$folder"
  cp "$crafted/$name" "$folder/kelta.chm"
  : >"$E2E_TMP/program-output.txt"
  start_main_window "$folder" || continue
  xdotool key F1
  case $outcome in
    shown) what="the page is shown" expected="Startseite" ;;
    missing) what="the topic is missing" expected="Das Hilfethema 40 ist in der Hilfedatei" ;;
    refused) what="refused" expected="Die Hilfedatei \"$folder/kelta.chm\"" ;;
  esac
  if check_help_page "$name: $what" "$expected"; then
    if [ "$name" = outside.chm ]; then
      screenshot "$help" help-outside-page
      # The first link leads to file:///etc/passwd: the page stays.
      xdotool key ctrl+Home Tab Return
      # Nothing may happen, so there is nothing to wait for: time enough for a change to show.
      sleep 0.3
      # Into the page's empty lower part, wherever the keys left the focus, and read it.
      click_at "$help" 700 480
      check_contains "$name: a file: link is not followed" "$(copy_focused)" "Startseite"
    fi
    xdotool windowactivate --sync "$help" key alt+F4
    wait_window_gone "Fiskalo-Hilfe" "$name: Alt+F4 did not close the help window"
  fi
  check "$name: the program still runs" "$(program_running && echo yes)" "yes"
  close_by_alt_f4 "$name: closed with Alt+F4" "$main"
  check "$name: no sanitizer report" \
    "$(grep -cE 'AddressSanitizer|LeakSanitizer|runtime error' "$E2E_TMP/program-output.txt")" "0"
done <"$E2E_TMP/crafted.txt"
e2e_finish
