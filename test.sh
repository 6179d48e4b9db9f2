#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and UBSan, and runs them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dorvane_ensure_packages
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j"$(nproc)" "$@"
