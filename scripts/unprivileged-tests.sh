#!/usr/bin/env bash
# Runs the engine test programs in FOLDER as the user "nobody", each with a private HOME and TMPDIR, in
# parallel. The programs are copied to a scratch folder first: the build tree may lie below a folder that
# user cannot enter. Prints "unprivileged: N passed, N failed" and fails when any test failed.
set -euo pipefail
folder=${1:?usage: unprivileged-tests.sh FOLDER}
user=nobody
group=$(id -gn "$user")
command -v setpriv >/dev/null || { echo "setpriv is missing (util-linux)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
programs=()
for program in "$folder"/*_tests; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  mkdir -p "$scratch/$name/home" "$scratch/$name/tmp"
  cp "$program" "$scratch/$name/"
  chown -R "$user:$group" "$scratch/$name"
  chmod -R go-rwx "$scratch/$name"
  programs+=("$name")
done

for name in "${programs[@]}"; do
  (cd "$scratch/$name" &&
   setpriv --reuid="$user" --regid="$group" --clear-groups \
     env -i PATH=/usr/bin:/bin HOME="$scratch/$name/home" TMPDIR="$scratch/$name/tmp" \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./"$name" > "$scratch/$name.log" 2>&1) &
done
wait || true

passed=0
failed=0
for name in "${programs[@]}"; do
  log="$scratch/$name.log"
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n 1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -n 1)
  if ! grep -q '^\[==========\] .* ran\.' "$log"; then
    # The program ended before its summary (a sanitizer report, a crash): it counts as one failure.
    f=$(( ${f:-0} + 1 ))
  fi
  passed=$(( passed + ${p:-0} ))
  failed=$(( failed + ${f:-0} ))
  if [ "${f:-0}" -ne 0 ]; then
    echo "---- $name as $user:"
    grep -E '^\[  FAILED  \]|Failure|ERROR: |runtime error' "$log" | head -n 40 || tail -n 40 "$log"
  fi
done
echo "unprivileged: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
