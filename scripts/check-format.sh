#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes of it. The version is
# pinned: another clang-format may lay out the same code differently.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "$format is missing (scripts/deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! report=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
  grep -E '^[^ ].*: error:' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "run: git ls-files '*.cpp' '*.h' | xargs $format -i" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format lays them out"
