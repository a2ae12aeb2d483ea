#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, window and end to end) and a short
# run of every fuzz target. Arguments go to ctest and leave the fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DFISKALO_SANITIZE=ON >/dev/null
cmake --build build-tests -j"$(nproc)"
# Every fuzz target for a few seconds over its seeds and kept findings (only in the full run).
if [ $# -eq 0 ]; then
  tools/fuzz.sh all 5
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-tests --output-on-failure -j"$(nproc)" "$@"
