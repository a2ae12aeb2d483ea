#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz/ with clang in build-fuzz/ and runs one target,
# or all, for the given number of seconds each, starting from its seed corpus. Prints the
# executions and the findings of each; exits 1 when anything was found.
#   tools/fuzz.sh <target>|all <seconds>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() { echo "usage: tools/fuzz.sh <target>|all <seconds>   (targets: $(targets | paste -sd' '))" >&2; exit 2; }
targets() { for source in tests/fuzz/*_fuzz.cpp; do basename "$source" _fuzz.cpp; done; }

[ $# -eq 2 ] || usage
[[ $2 =~ ^[0-9]+$ ]] || usage
if [ "$1" = all ]; then
  selected=($(targets))
else
  [ -f "tests/fuzz/$1_fuzz.cpp" ] || usage
  selected=("$1")
fi
seconds=$2

build=build-fuzz

# The help_file target builds libmspack's CHM reader from Debian's source package with the
# sanitizers and coverage, so that the fuzzer sees faults inside the library too. Fetching it
# needs a deb-src line; one is added only when apt knows no source for it yet.
mspack_source() {
  local folder="$build/libmspack-source"
  if ! compgen -G "$folder/libmspack-*/mspack/chmd.c" >/dev/null; then
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    if ! apt-cache showsrc libmspack 2>/dev/null | grep -q '^Package: libmspack'; then
      . /etc/os-release
      # A source line of the machine's own (perhaps not yet fetched) is left as it is.
      grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ ||
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$VERSION_CODENAME" "$VERSION_CODENAME" |
        "${as_root[@]}" tee /etc/apt/sources.list.d/fiskalo-deb-src.sources >/dev/null
      "${as_root[@]}" apt-get update -qq >&2
    fi
    rm -rf "$folder" && mkdir -p "$folder"
    (cd "$folder" && apt-get source -qq libmspack >/dev/null 2>&1)
  fi
  (cd "$(dirname "$(compgen -G "$folder/libmspack-*/mspack/chmd.c" | head -n1)")" && pwd)
}
library=()
if [[ " ${selected[*]} " == *" help_file "* ]]; then
  library=(-DFISKALO_MSPACK_SOURCE="$(mspack_source)")
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DFISKALO_BUILD_FUZZERS=ON -DFISKALO_BUILD_TESTS=OFF \
      -DFISKALO_BUILD_BENCHMARKS=OFF "${library[@]}" >/dev/null
cmake --build "$build" -j2 --target "${selected[@]/%/_fuzz}" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for target in "${selected[@]}"; do
  seeds="tests/fuzz/corpus/$target"
  corpus="$build/corpus/$target"   # grows across runs; the seeds stay as they are
  findings="$build/findings/$target"
  mkdir -p "$seeds" "$corpus" "$findings"
  log="$build/findings/$target.log"
  before=$(find "$findings" -type f | wc -l)
  started=$SECONDS
  set +e
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$root/$findings/" "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  set -e
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  found=$(($(find "$findings" -type f | wc -l) - before))
  echo "$target: ${executions:-0} executions in $((SECONDS - started)) s, $found findings (corpus $(ls "$corpus" | wc -l) inputs)"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "  see $log; inputs in $findings/" >&2
    grep -m5 -E 'ERROR|fuzz check failed|SUMMARY' "$log" >&2 || true
  fi
done
exit "$failed"
