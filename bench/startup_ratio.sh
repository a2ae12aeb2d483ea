#!/usr/bin/env bash
# Measures start-up of fiskalo against a minimal Qt Widgets window built by the same
# toolchain: the median time from launch to the mapped window over several launches, and
# the resident memory once the window is up. Prints both and their ratios.
# Usage: bench/startup_ratio.sh [build folder, default build-release] [launches, default 11]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
launches=${2:-11}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFISKALO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fiskalo fiskalo-network minimal_qt_window >/dev/null

work=$(mktemp -d /tmp/fiskalo-startup-XXXXXX)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
display=:$((500 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/runtime LANG=de_DE.UTF-8
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
until xdpyinfo >/dev/null 2>&1; do sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

mkdir -p "$work/program/modules"
cp "$build/bin/fiskalo" "$work/program/"
cp "$build/bin/modules/fiskalo-network.so" "$work/program/modules/"
: >"$work/program/kelta.chm"

# A renamed start-up function drops out of the start-up order without a word from the
# linker; say so here, where the cost would show.
grep -o '\.text\.[^ )]*' src/StartupCode.ld | sed 's/^\.text\.//' | grep -v '^startup\|\*' | sort -u \
  >"$work/listed"
nm --defined-only "$work/program/fiskalo" | awk '{print $3}' | sort -u >"$work/defined"
stale=$(comm -23 "$work/listed" "$work/defined" | wc -l)
if [ "$stale" -gt 0 ]; then
  echo "start-up order: $stale of $(wc -l <"$work/listed") listed functions are gone;" \
    "run tools/startup-order.sh" >&2
fi

# measure PROGRAM TITLE: prints "<milliseconds> <resident KiB>"
measure() {
  local start end pid rss
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  sleep 0.5
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for i in $(seq "$launches"); do
  measure "$work/program/fiskalo" "Fiskalo 2.1" >>"$work/fiskalo.txt"
  measure "$build/bench/startup/minimal_qt_window" "Minimal Qt Window" >>"$work/minimal.txt"
done
fiskalo_ms=$(cut -d' ' -f1 "$work/fiskalo.txt" | median)
minimal_ms=$(cut -d' ' -f1 "$work/minimal.txt" | median)
fiskalo_kib=$(cut -d' ' -f2 "$work/fiskalo.txt" | median)
minimal_kib=$(cut -d' ' -f2 "$work/minimal.txt" | median)
printf 'start-up to mapped window (median of %d): fiskalo %d ms, minimal Qt window %d ms, ratio %.2f\n' \
  "$launches" "$fiskalo_ms" "$minimal_ms" "$(awk "BEGIN {print $fiskalo_ms / $minimal_ms}")"
printf 'resident memory: fiskalo %d KiB, minimal Qt window %d KiB, ratio %.2f\n' \
  "$fiskalo_kib" "$minimal_kib" "$(awk "BEGIN {print $fiskalo_kib / $minimal_kib}")"
