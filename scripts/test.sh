#!/usr/bin/env bash
# Installs what is missing, builds the tests (a debug build without debug information, quick to
# compile) and runs every test.
# With --asan it builds and tests the AddressSanitizer + UndefinedBehaviorSanitizer configuration.
# JOBS sets the parallel jobs of the build and the tests (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

preset=check
if [ "${1:-}" = "--asan" ]; then preset=asan; fi

bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
