#!/usr/bin/env bash
# Builds number_bench in a Release build without sanitizers, runs it and prints how long
# ParseNumber, FormatPlain and FormatAmount take relative to strtod and snprintf("%.17g").
# Usage: bench/number_ratios.sh [build folder]   (default: build-release)
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$source_dir/build-release}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DFISKALO_SANITIZE=OFF \
      -DFISKALO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" --target number_bench -j2 >/dev/null

result=$(mktemp)
trap 'rm -f "$result"' EXIT
"$build_dir/bench/number_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$result" --benchmark_out_format=json

python3 - "$result" <<'PY'
import json, sys

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
# Median over the repetitions: robust against a noisy neighbour on a shared machine.
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}

print()
print("ratio (ours / C library; <= 1.0 means at least as fast), medians of 5 runs:")
for ours, theirs in (("BM_ParseNumber", "BM_strtod"),
                     ("BM_FormatPlain", "BM_snprintf"),
                     ("BM_FormatAmount", "BM_snprintf")):
    ratio = median[ours] / median[theirs]
    print(f"  {ours[3:]:<13} / {theirs[3:]:<9} {median[ours]:8.1f} ms / {median[theirs]:8.1f} ms"
          f" = {ratio:.2f}")
PY
