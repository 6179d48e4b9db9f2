#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and UBSan, and runs them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dorvane_ensure_packages
scripts/check-format.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j"$(nproc)" "$@"
# The superuser passes every permission check, so the refusals of files and folders the user may not
# write would never run: as root, the engine tests run once more as an unprivileged user.
if [ "$(id -u)" -eq 0 ] && [ $# -eq 0 ]; then
  scripts/unprivileged-tests.sh build/asan/tests
fi
# Every reader of outside bytes is fuzzed for a few seconds over its seeds (clang and libFuzzer).
if [ $# -eq 0 ] && command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz
  cmake --build --preset fuzz
  tests/fuzz/run-fuzz.sh
fi
