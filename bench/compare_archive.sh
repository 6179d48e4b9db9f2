#!/usr/bin/env bash
# Encodes and decodes one generated corpus (a text-like and an incompressible folder of
# DORVANE_BENCH_MB megabytes each, 256 by default) with the archive engine and, side by side, with
# tar | gzip -6, zip -6 and tar | gpg --symmetric (its defaults). Prints throughput in MB/s
# (10^6 bytes of input per second of wall time) and peak resident memory per command.
# Needs zip, unzip, gnupg and GNU time; the corpus and all outputs live in DORVANE_BENCH_DIR
# (a new folder under /var/tmp by default) and are removed at the end unless KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in zip unzip gpg gzip tar /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install zip unzip gnupg time)" >&2; exit 1; }
done

MB=${DORVANE_BENCH_MB:-256}
WORK=${DORVANE_BENCH_DIR:-$(mktemp -d /var/tmp/dorvane-bench-XXXXXX)}
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
export DORVANE_BENCH_CORPUS="$WORK/corpus" DORVANE_BENCH_MB="$MB"

cmake --preset bench >/dev/null
cmake --build --preset bench --target archive_bench >/dev/null
BENCH=$PWD/build/bench/bench/archive_bench
"$BENCH" --benchmark_filter=Corpus >/dev/null 2>&1

export GNUPGHOME="$WORK/gnupg"
mkdir -p -m 700 "$GNUPGHOME"
GPG=(gpg --batch --yes --quiet --pinentry-mode loopback --passphrase "Bench-Pass 42")

# measure LABEL COMMAND: runs COMMAND in bash, prints MB/s and peak RSS.
measure() {
  local label=$1 cmd=$2 stats seconds kb
  sync
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" bash -c "$cmd" >/dev/null 2>&1
  stats=$(tail -1 "$WORK/time.txt")
  seconds=${stats% *}
  kb=${stats#* }
  awk -v l="$label" -v s="$seconds" -v k="$kb" -v mb="$MB" \
    'BEGIN { printf "%-34s %8.1f MB/s %8.1f MB peak  (%.2f s)\n", l, (s > 0 ? mb / s : 0), k / 1024, s }'
}

# engine LABEL FILTER: one benchmark in its own process; MB/s from its mean time per run.
engine() {
  local label=$1 filter=$2 csv kb ms
  sync
  csv=$(/usr/bin/time -f "%M" -o "$WORK/time.txt" "$BENCH" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null)
  kb=$(tail -1 "$WORK/time.txt")
  ms=$(echo "$csv" | grep "^\"$filter" | cut -d, -f3)
  awk -v l="$label" -v ms="$ms" -v k="$kb" -v mb="$MB" \
    'BEGIN { printf "%-34s %8.1f MB/s %8.1f MB peak  (%.2f s)\n", l, mb / (ms / 1000), k / 1024, ms / 1000 }'
}

cd "$WORK"
mkdir -p out
for kind in text random; do
  echo "== $kind corpus, $MB MB"
  rm -rf out/*
  measure "tar | gzip -6 encode" "tar -cf - -C corpus $kind | gzip -6 > out/$kind.tar.gz"
  measure "tar | gzip -6 decode" "mkdir -p out/gz && gzip -dc out/$kind.tar.gz | tar -xf - -C out/gz"
  measure "zip -6 encode" "cd corpus && zip -6 -q -r ../out/$kind.zip $kind"
  measure "zip -6 decode" "unzip -q out/$kind.zip -d out/zip"
  measure "tar | gpg --symmetric encode" "tar -cf - -C corpus $kind | ${GPG[*]@Q} --symmetric -o out/$kind.tar.gpg"
  measure "tar | gpg --decrypt decode" "mkdir -p out/gpg && ${GPG[*]@Q} --decrypt out/$kind.tar.gpg | tar -xf - -C out/gpg"
  ls -l out/$kind.tar.gz out/$kind.zip out/$kind.tar.gpg | awk -v mb="$MB" '{ printf "   %-24s ratio %.3f\n", $9, $5 / (mb * 1e6) }'
  filter=$([ $kind = text ] && echo Text || echo Random)
  engine "engine encode (Strong, regular)" "BM_Encode$filter"
  engine "engine decode" "BM_Decode$filter"
  ls -l corpus/archives/$kind.drx | awk -v mb="$MB" '{ printf "   %-24s ratio %.3f\n", $9, $5 / (mb * 1e6) }'
done
echo "The engine asks for no settle waits on these paths (see settle_ms in the benchmark's own output)."
