#!/usr/bin/env bash
# Writes the seeds of every fuzz target again with the engine's own writers (ordinary build).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset asan --target fuzz_seeds
build/asan/tests/fuzz/fuzz_seeds tests/fuzz
