#!/usr/bin/env bash
# Runs every end-to-end test ROUNDS times (default 10) beside a CPU load, to find steps that
# pass only on an idle machine. Uses the build of tools/test.sh (build-tests); a round that
# fails stops the run, and its artifacts stay in build-tests/e2e-artifacts.
#   tools/e2e-soak.sh [ROUNDS] [LOAD_PROCESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
load=${2:-$(nproc)}
[ -d build-tests ] || { echo "build first: tools/test.sh" >&2; exit 2; }
cmake --build build-tests -j"$(nproc)" >/dev/null

loaders=()
stop_load() { [ ${#loaders[@]} -eq 0 ] || kill "${loaders[@]}" 2>/dev/null || true; }
trap stop_load EXIT
for ((i = 0; i < load; i++)); do
  sh -c 'while :; do :; done' &
  loaders+=($!)
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds (load: $load busy processes)"
  if ! ctest --test-dir build-tests -R '^e2e_' -j3 --output-on-failure >"build-tests/e2e-soak-round-$round.log" 2>&1; then
    grep -E 'FAIL|Failed|tests passed' "build-tests/e2e-soak-round-$round.log" >&2 || true
    echo "round $round failed: build-tests/e2e-soak-round-$round.log" >&2
    exit 1
  fi
  grep 'tests passed' "build-tests/e2e-soak-round-$round.log"
done
echo "$rounds rounds passed"
