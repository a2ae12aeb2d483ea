#!/usr/bin/env bash
# Installs what is missing, builds Fiskalo and starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFISKALO_BUILD_TESTS=OFF \
      -DFISKALO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/fiskalo "$@"
