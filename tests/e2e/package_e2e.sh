#!/usr/bin/env bash
# The Debian package as a user meets it: built with cpack from this build, unpacked into a
# temporary root, started by an unprivileged user from <root>/usr/bin/fiskalo. Settings and
# logs go to that user's ~/.local/share/fiskalo/, nothing is written into the program folder,
# and a copy of the program folder in a writable place keeps everything beside itself. Run by
# root from /usr/lib/fiskalo, the program writes nothing there either.
#   package_e2e.sh <fiskalo> <artifact folder> <CPackConfig.cmake>
source "$(dirname "$0")/lib.sh"
cpack_config=${3:?usage: $0 <fiskalo> <artifact folder> <CPackConfig.cmake>}

# --- The packages and their layout.
packages="$E2E_TMP/packages"
if ! cpack --config "$cpack_config" -B "$packages" >"$E2E_TMP/cpack.log" 2>&1; then
  cat "$E2E_TMP/cpack.log" >&2
  e2e_fail "cpack could not build the packages"
  e2e_finish
fi
arch=$(dpkg --print-architecture)
deb="$packages/fiskalo_2.1.0_$arch.deb"
dev="$packages/fiskalo-dev_2.1.0_all.deb"
check "runtime package built" "$([ -f "$deb" ] && echo yes)" "yes"
check "development package built" "$([ -f "$dev" ] && echo yes)" "yes"
check_contains "dependencies come from the libraries" "$(dpkg-deb -f "$deb" Depends)" "libqt6widgets6"
check_contains "the help reader's library comes along, though loaded only for the help" "$(dpkg-deb -f "$deb" Depends)" "libmspack0"
check_contains "Qt's German texts come along" "$(dpkg-deb -f "$deb" Depends)" "qt6-translations-l10n"
check_contains "the native Wayland platform is recommended" "$(dpkg-deb -f "$deb" Recommends)" "qt6-wayland"
check_contains "the header is in the development package" "$(dpkg-deb -c "$dev")" "./usr/include/fiskalo/fiskalo_plugin.h"
check_contains "the development package needs the program (the checker)" "$(dpkg-deb -f "$dev" Depends)" "fiskalo (= 2.1.0)"
check_contains "the checker is in the program's package" "$(dpkg-deb -c "$deb")" "./usr/bin/fiskalo-plugin-check"
for file in writing-a-plugin.md examples/CMakeLists.txt examples/Makefile examples/mwst_tabelle.cpp examples/notizen.c; do
  check_contains "development package: doc/fiskalo-dev/$file" "$(dpkg-deb -c "$dev")" "./usr/share/doc/fiskalo-dev/$file"
done

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/lib/fiskalo"
check "usr/bin/fiskalo links to the program folder" "$(readlink "$root/usr/bin/fiskalo")" "../lib/fiskalo/fiskalo"
check "the program in its folder" "$([ -x "$program/fiskalo" ] && echo yes)" "yes"
check "the network module in its modules folder" "$([ -f "$program/modules/fiskalo-network.so" ] && echo yes)" "yes"
check "the program itself links no network library" \
  "$(readelf -d "$program/fiskalo" | grep -c 'NEEDED.*Network' || true)" "0"
check "the plug-in folder" "$([ -d "$program/PLUGINS" ] && echo yes)" "yes"
for file in applications/de.fiskalo.Fiskalo.desktop metainfo/de.fiskalo.Fiskalo.metainfo.xml \
            icons/hicolor/scalable/apps/de.fiskalo.Fiskalo.svg icons/hicolor/64x64/apps/de.fiskalo.Fiskalo.png \
            man/man1/fiskalo.1.gz doc/fiskalo/copyright doc/fiskalo/changelog.gz; do
  check "installed: $file" "$([ -f "$root/usr/share/$file" ] && echo yes)" "yes"
done
built_help="$(dirname "$1")/kelta.chm"
check "the build made the help file" "$([ -f "$built_help" ] && echo yes)" "yes"
check "the help file is in the program folder" "$([ -f "$program/kelta.chm" ] && echo yes)" "yes"

# --- Started from the package by an unprivileged user.
start_session
chmod 755 "$E2E_TMP"
user_home="$E2E_TMP/user"
mkdir -p "$user_home/runtime"
chown -R nobody "$user_home"
chmod 700 "$user_home/runtime"
data="$user_home/.local/share/fiskalo"
program_files_before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

# start_as_user FILE ARGS...: the program run as nobody; sets PROGRAM_PID
start_as_user() {
  HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" \
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@" \
    >>"$E2E_TMP/program-output.txt" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# Without a help file the start reports it once; the box is closed as a user would.
dismiss_missing_help() {
  if [ ! -f "$program/kelta.chm" ] && wait_window "Fehler"; then
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    xdotool key Return
  fi
}

start_as_user "$root/usr/bin/fiskalo" /log
dismiss_missing_help
wait_window "Fiskalo 2.1"
main=$WINDOW
menu=$(menu_height "$main")
type_into_field "$main" 215 $((menu + 18)) "7,5"
screenshot "$main" installed-first-start
close_by_alt_f4 "installed: first run ended cleanly"

start_as_user "$root/usr/bin/fiskalo"
dismiss_missing_help
wait_window "Fiskalo 2.1"
main=$WINDOW
check "installed: the rate is back" "$(read_field "$main" 215 $((menu + 18)))" "7,5"
if [ -f "$program/kelta.chm" ]; then
  # F1 opens the help file from the program folder at the main window's topic.
  xdotool windowactivate --sync "$main"
  xdotool key F1
  if check_help_page "installed: F1 finds kelta.chm in the program folder" "Das Hauptfenster"; then
    screenshot "$help" installed-help
    xdotool key alt+F4
    wait_window_gone "Fiskalo-Hilfe" "installed: Alt+F4 did not close the help window"
  fi
  xdotool windowactivate --sync "$main"
else
  e2e_fail "the build made no kelta.chm, so the package has none"
fi
close_by_alt_f4 "installed: second run ended cleanly"

check "installed: kelta.ini in the user's folder" "$(tr -d '\r' <"$data/kelta.ini" | grep '^VAT=')" "VAT=7,5"
check "installed: the user owns it" "$(stat -c %U "$data/kelta.ini")" "nobody"
log=$(tr -d '\r' <"$data/StartLog.txt")
check_contains "installed: the start log names the program folder" "$log" "Programmverzeichnis ist: $program/"
check_contains "installed: the start log names the data folder" "$log" "Datenverzeichnis ist: $data/"
check_contains "installed: kelta.ini is looked for there" "$log" "-> Konfigurationsdatei: $data/kelta.ini"
if [ ! -f "$program/kelta.chm" ]; then
  check_contains "installed: the error log is in the user's folder" "$(cat "$data/ErrorLog.txt")" \
    "Hilfedatei nicht gefunden. Pfad: $program/kelta.chm"
fi
check "installed: nothing written into the program folder" \
  "$(cd "$root" && find . -printf '%p %s %T@\n' | sort)" "$program_files_before"

# --- A plug-in in the user's own folder: no root, no write into the program folder.
built_plugins="$(cd "$(dirname "$1")/../tests/plugins" && pwd)"
mkdir -p "$data/PLUGINS"
cp "$built_plugins/TRACE.DLL" "$data/PLUGINS/MEIN.DLL"
: >"$user_home/trace.txt"
chown -R nobody "$data" "$user_home/trace.txt"
program_files_before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
FISKALO_PLUGIN_TRACE="$user_home/trace.txt" start_as_user "$root/usr/bin/fiskalo"
dismiss_missing_help
wait_window "Fiskalo 2.1"
main=$WINDOW
click_at "$main" 128 $((menu / 2)) # "PlugIns", its first entry
xdotool key Down
xdotool key Return
wait_for 10 grep -q "MEIN.DLL _DoMenuClick" "$user_home/trace.txt" ||
  e2e_fail "the user's plug-in did not answer its menu entry"
check "user's plug-in: its menu caption" "$(grep -c 'MEIN.DLL _GetDLLMenu' "$user_home/trace.txt")" "1"
close_by_alt_f4 "user's plug-in: ended cleanly" "$main"
check "user's plug-in: nothing written into the program folder" \
  "$(cd "$root" && find . -printf '%p %s %T@\n' | sort)" "$program_files_before"
rm -rf "$data/PLUGINS"

# --- A copy of the program folder in a writable place keeps everything beside itself.
portable="$E2E_TMP/portable"
cp -r "$program" "$portable"
chown -R nobody "$portable"
start_as_user "$portable/fiskalo"
dismiss_missing_help
wait_window "Fiskalo 2.1"
type_into_field "$WINDOW" 215 $((menu + 18)) "16"
close_by_alt_f4 "portable: ended cleanly"
check "portable: kelta.ini beside the program" "$(tr -d '\r' <"$portable/kelta.ini" | grep '^VAT=')" "VAT=16"
check "portable: the user's folder untouched" "$(tr -d '\r' <"$data/kelta.ini" | grep '^VAT=')" "VAT=7,5"

# --- Installed where the package puts it and run by root, who may write anywhere: nothing of
# ours appears under /usr/lib/fiskalo (removing the package would leave the folder behind).
# The package's folder is laid over /usr/lib in a private mount namespace, so the machine's own
# /usr/lib stays as it is; every write into it lands in the overlay's upper folder.
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
  overlay="$E2E_TMP/overlay"
  mkdir -p "$overlay/upper" "$overlay/work"
  cp -a "$program" "$overlay/upper/fiskalo"
  root_home="$E2E_TMP/root-home"
  mkdir -p "$root_home/runtime"
  chmod 700 "$root_home/runtime"
  installed_before=$(cd "$overlay/upper" && find . -printf '%p %s %T@\n' | sort)
  HOME="$root_home" XDG_RUNTIME_DIR="$root_home/runtime" unshare -m sh -c \
    'mount --make-rprivate / && mount -t overlay overlay -o "lowerdir=/usr/lib,upperdir=$1,workdir=$2" /usr/lib && exec /usr/lib/fiskalo/fiskalo /log' \
    sh "$overlay/upper" "$overlay/work" >>"$E2E_TMP/program-output.txt" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
  dismiss_missing_help
  if wait_window "Fiskalo 2.1"; then
    type_into_field "$WINDOW" 215 $((menu + 18)) "7"
    xdotool key alt+F4
  fi
  wait_for_program_end 15
  check "as root: ended cleanly" "$PROGRAM_STATUS" "0"
  check "as root: nothing new under /usr/lib/fiskalo" \
    "$(cd "$overlay/upper" && find . -printf '%p %s %T@\n' | sort)" "$installed_before"
  root_data="$root_home/.local/share/fiskalo"
  check "as root: kelta.ini in root's own folder" \
    "$(tr -d '\r' <"$root_data/kelta.ini" 2>/dev/null | grep '^VAT=')" "VAT=7"
  check_contains "as root: the start log names that folder" \
    "$(tr -d '\r' <"$root_data/StartLog.txt" 2>/dev/null)" "Datenverzeichnis ist: $root_data/"
else
  echo "NOT RUN: the package-as-root check needs root and unshare (CI has both)"
fi
e2e_finish
