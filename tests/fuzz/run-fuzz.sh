#!/usr/bin/env bash
# Runs each fuzz target (all, or those named) for a bounded time over its seeds, from the clang
# build (preset "fuzz"). Fails on the first crash or broken check, naming the input that did it.
# Usage: tests/fuzz/run-fuzz.sh [-t seconds] [target ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=5
if [ "${1:-}" = "-t" ]; then
  seconds=$2
  shift 2
fi
build=build/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/*/seeds; do targets+=("$(basename "$(dirname "$dir")")"); done
fi
for target in "${targets[@]}"; do
  # New inputs go to a corpus in the build folder; the seeds in the repository are only read.
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  if ! "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/$target/seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target broke; its input is in $artifacts/. Mend the reader, then keep the input in"
    echo "tests/fuzz/$target/regressions/ so the ordinary tests replay it."
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  echo "fuzz: $target  ${runs:-?} runs in ${seconds}s  ${coverage}"
done
