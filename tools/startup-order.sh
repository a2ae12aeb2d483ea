#!/usr/bin/env bash
# Writes src/StartupCode.ld: the functions of fiskalo that run from launch until the main
# window is up, which the release link places together at the front of the code. Run it
# after changing what start-up does; a function it misses only costs a page or two.
# Usage: tools/startup-order.sh [build folder, default build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFISKALO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target fiskalo fiskalo-network >/dev/null

work=$(mktemp -d /tmp/fiskalo-order-XXXXXX)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
# A display number of its own: a busy one would show another session's window.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") HOME=$work/home XDG_RUNTIME_DIR=$work/runtime LANG=de_DE.UTF-8
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
until xdpyinfo >/dev/null 2>&1; do sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)

mkdir -p "$work/program/modules"
cp "$build/bin/fiskalo" "$work/program/"
cp "$build/bin/modules/fiskalo-network.so" "$work/program/modules/"
: >"$work/program/kelta.chm"

valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$work/calls" \
  "$work/program/fiskalo" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
shown() { xdotool search --onlyvisible --pid "$pid" --name '^Fiskalo 2.1$' >/dev/null 2>&1; }
for _ in $(seq 1200); do
  shown && break
  sleep 0.1
done
shown ||
  { echo "the window did not appear under callgrind" >&2; exit 1; }
sleep 1 # the first paint and the events after it
kill "$pid"
wait "$pid" 2>/dev/null || true

nm --defined-only "$work/program/fiskalo" >"$work/symbols"
python3 - "$work/calls" "$work/symbols" src/StartupCode.ld <<'PY'
import re, sys
calls, symbols, out = sys.argv[1:]
# Every name of each code address: an alias (a constructor's C1/C2, a local copy's
# ".lto_priv") may name the section where callgrind names the other.
names_at, address_of = {}, {}
for line in open(symbols):
    parts = line.split()
    if len(parts) == 3 and parts[1] in "tTW":
        names_at.setdefault(parts[0], set()).add(parts[2])
        address_of[parts[2]] = parts[0]
# Callgrind does not always tell which object a function came from ("???"): every function
# it saw that has a name in the program counts.
functions, run = {}, set()
for line in open(calls, errors="replace"):
    match = re.match(r"^c?fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
    if not match:
        continue
    number, name = match.groups()
    if name is not None:
        functions[number] = re.sub(r"'\d+$", "", name)  # recursion depth marks
    run.add(functions[number])
run &= set(address_of)
hot = set()
for name in run:
    hot |= names_at[address_of[name]]
with open(out, "w") as script:
    script.write("/* The functions a start runs, placed before the rest of the code (written by\n"
                 "   tools/startup-order.sh). */\nSECTIONS\n{\n  .text.startup_path :\n  {\n")
    # The C run-time's entry and exit code, static initialisers and main run in every start.
    script.write("    *crt1.o(.text) *Scrt1.o(.text) *crti.o(.text) *crtbeginS.o(.text)\n"
                 "    *libc_nonshared.a:*(.text .text.*)\n"
                 "    *(.text.startup .text.startup.*)\n")
    for name in sorted(hot):
        script.write("    *(.text.%s)\n" % name)
    script.write("  }\n}\nINSERT BEFORE .text;\n")
print("%d functions, %d names" % (len(run), len(hot)))
PY
