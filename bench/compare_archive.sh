#!/usr/bin/env bash
# The side-by-side run: the archive engine against tar | gzip -6, zip -6, tar | gpg --symmetric
# (its defaults) and tar | zstd -3 (one thread, the speed reference), on four corpora:
#   text    generated prose, DORVANE_BENCH_MB megabytes (256) in 8 files
#   random  incompressible bytes, the same size
#   real    text files of the system (/usr/include, /usr/share/doc), cut to the same size
#   small   DORVANE_BENCH_SMALL files (20000) of 1-20 KB of generated prose
# Every tool encodes and then decodes each corpus once per round, tools interleaved in an order
# that turns each round, for DORVANE_BENCH_ROUNDS rounds (3). "engine" uses every worker, "engine-w1" one (DORVANE_WORKERS=1).
# Prints per corpus and tool the median and best MB/s (10^6 bytes of input per second of wall
# time) and the peak resident memory, then each engine figure as a ratio to each peer (median
# against median, best against best). DORVANE_BENCH_OLD names the archive_run of another build,
# run as "engine-old" in the same rounds: the engine is then also given against it as the medians
# of the per-round ratios old / new of wall and processor time (user + system). The corpus and all
# outputs live in a new folder under /var/tmp (DORVANE_BENCH_DIR) that is removed at the end
# unless KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in zip unzip gpg gzip zstd tar /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "missing: $tool (apt-get install zip unzip gnupg zstd time)" >&2
    exit 1
  }
done

MB=${DORVANE_BENCH_MB:-256}
SMALL=${DORVANE_BENCH_SMALL:-20000}
ROUNDS=${DORVANE_BENCH_ROUNDS:-3}
CORPORA=${DORVANE_BENCH_CORPORA:-text random real small}
WORK=${DORVANE_BENCH_DIR:-$(mktemp -d /var/tmp/dorvane-bench-XXXXXX)}
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$WORK"' EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench --target archive_run -j2 >/dev/null
RUN=$PWD/build/bench/bench/archive_run

export GNUPGHOME="$WORK/gnupg"
mkdir -p -m 700 "$GNUPGHOME"
GPG="gpg --batch --yes --quiet --pinentry-mode loopback --passphrase 'Bench-Pass 42'"
TOOLS="engine engine-w1 gzip zip gpg zstd"
OLD=${DORVANE_BENCH_OLD:-}
[ -z "$OLD" ] || TOOLS="engine engine-old engine-w1 gzip zip gpg zstd"
# DORVANE_BENCH_TOOLS: fewer tools ("engine engine-old engine-w1" for a gate between two builds).
TOOLS=${DORVANE_BENCH_TOOLS:-$TOOLS}

# The real-text corpus: text files of the system (/usr/include, /usr/share/doc) of at most 1 MB,
# in path order, until the size is reached; copied into one flat folder, each named after its path.
real_corpus() {
  local dir=$1
  mkdir -p "$dir"
  find /usr/include /usr/share/doc -type f ! -name '*.gz' -size +0 -size -1025k -print0 | sort -z |
    xargs -0 grep -Il '' 2>/dev/null | grep -v '[[:space:]]' |
    xargs stat -c '%s %n' | awk -v want=$((MB * 1000 * 1000)) '{ print substr($0, index($0, " ") + 1); total += $1; if (total >= want) exit }' \
      > "$WORK/real.txt" || true
  tar -cf - -C / --transform 's|^/||' --transform 's|/|_|g' -T "$WORK/real.txt" 2>/dev/null | tar -xf - -C "$dir"
}

corpus() {
  local kind=$1 dir=$WORK/corpus/$1
  rm -rf "$dir"
  mkdir -p "$WORK/corpus" "$WORK/out"
  case $kind in
    text | random) "$RUN" generate "$kind" "$dir" "$MB" ;;
    small) "$RUN" generate small "$dir" 0 "$SMALL" ;;
    real) real_corpus "$dir" ;;
  esac
}

# run CORPUS TOOL OP ROUND: one timed command; appends "corpus tool op seconds kilobytes user
# system round" to results.
run() {
  local kind=$1 tool=$2 op=$3 round=$4 in=$WORK/corpus/$1 out=$WORK/out/$1-$2 cmd
  if [ "$op" = encode ]; then
    rm -rf "$out" && mkdir -p "$out"
  else
    rm -rf "$out/x" && mkdir -p "$out/x"
  fi
  case $tool-$op in
    engine-encode) cmd="'$RUN' encode '$in' '$out/a.drx'" ;;
    engine-decode) cmd="'$RUN' decode '$out/a.drx' '$out/x'" ;;
    engine-old-encode) cmd="'$OLD' encode '$in' '$out/a.drx'" ;;
    engine-old-decode) cmd="'$OLD' decode '$out/a.drx' '$out/x'" ;;
    engine-w1-encode) cmd="DORVANE_WORKERS=1 '$RUN' encode '$in' '$out/a.drx'" ;;
    engine-w1-decode) cmd="DORVANE_WORKERS=1 '$RUN' decode '$out/a.drx' '$out/x'" ;;
    gzip-encode) cmd="tar -cf - -C '$in' . | gzip -6 > '$out/a.tar.gz'" ;;
    gzip-decode) cmd="gzip -dc '$out/a.tar.gz' | tar -xf - -C '$out/x'" ;;
    zip-encode) cmd="cd '$in' && zip -6 -q -r '$out/a.zip' ." ;;
    zip-decode) cmd="unzip -q '$out/a.zip' -d '$out/x'" ;;
    gpg-encode) cmd="tar -cf - -C '$in' . | $GPG --symmetric -o '$out/a.tar.gpg'" ;;
    gpg-decode) cmd="$GPG --decrypt '$out/a.tar.gpg' | tar -xf - -C '$out/x'" ;;
    zstd-encode) cmd="tar -cf - -C '$in' . | zstd -3 -T1 -q -o '$out/a.tar.zst'" ;;
    zstd-decode) cmd="zstd -dc '$out/a.tar.zst' | tar -xf - -C '$out/x'" ;;
  esac
  sync
  /usr/bin/time -f "%e %M %U %S" -o "$WORK/time.txt" bash -c "$cmd" >/dev/null 2>"$WORK/err.txt" || {
    echo "failed: $kind $tool $op" >&2
    cat "$WORK/err.txt" >&2
    exit 1
  }
  echo "$kind $tool $op $(tail -1 "$WORK/time.txt") $round" >> "$WORK/results.txt"
}

echo "== $(date -u '+%F %T') UTC, $(nproc) processors, load: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$WORK/results.txt"
for kind in $CORPORA; do
  corpus "$kind"
  bytes=$(find "$WORK/corpus/$kind" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  files=$(find "$WORK/corpus/$kind" -type f | wc -l)
  echo "$kind $bytes $files" >> "$WORK/sizes.txt"
  # Every encode of a round, then every decode, each in an order that turns round by round, so that
  # no tool always decodes right after its own encode or always follows the same neighbour.
  tools=($TOOLS)
  for round in $(seq "$ROUNDS"); do
    for op in encode decode; do
      for k in "${!tools[@]}"; do
        run "$kind" "${tools[$(((k + round - 1) % ${#tools[@]}))]}" $op "$round"
      done
    done
  done
  # Every decoded tree equals the corpus.
  for tool in $TOOLS; do
    diff -r "$WORK/corpus/$kind" "$WORK/out/$kind-$tool/x" >/dev/null || { echo "differs: $kind $tool" >&2; exit 1; }
  done
  sizes=""
  for f in "$WORK/out/$kind"-*/a.*; do sizes+=" $(basename "$(dirname "$f")" | sed "s/^$kind-//")=$(stat -c %s "$f")"; done
  echo "$kind sizes$sizes" >> "$WORK/sizes.txt"
  rm -rf "$WORK/out/$kind"-* "$WORK/corpus/$kind"
  echo "   (load after $kind: $(cut -d' ' -f1-3 /proc/loadavg))"
done

awk -v tools="$TOOLS" '
  FNR == NR { if ($2 == "sizes") { for (i = 3; i <= NF; i++) { split($i, p, "="); out[$1, p[1]] = p[2] } }
              else { bytes[$1] = $2; nfiles[$1] = $3; order[++nk] = $1 } next }
  { key = $1 SUBSEP $2 SUBSEP $3; n[key]++; t[key, n[key]] = $4; if ($5 > kb[key]) kb[key] = $5
    rt[$1, $2, $3, $8] = $4; rc[$1, $2, $3, $8] = $6 + $7; if ($8 > rounds) rounds = $8 }
  # The median over the rounds of old / new for corpus k and op, of wall (a = rt) or processor time.
  function oldratio(a, k, op,   r, m, v, i, j, tmp) {
    m = 0
    for (r = 1; r <= rounds; r++) if (a[k, "engine", op, r] > 0) v[++m] = a[k, "engine-old", op, r] / a[k, "engine", op, r]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return m == 0 ? 0 : m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  function median(key,   m, i, j, v, tmp) {
    m = n[key]; for (i = 1; i <= m; i++) v[i] = t[key, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  function best(key,   i, b) { b = t[key, 1]; for (i = 2; i <= n[key]; i++) if (t[key, i] < b) b = t[key, i]; return b }
  function rate(k, s) { return s > 0 ? bytes[k] / 1e6 / s : 0 }
  END {
    nt = split(tools, tl, " ")
    for (c = 1; c <= nk; c++) {
      k = order[c]
      printf "\n== %s: %.1f MB in %d files\n", k, bytes[k] / 1e6, nfiles[k]
      printf "%-10s %-7s %12s %12s %10s %8s\n", "tool", "op", "median MB/s", "best MB/s", "peak MB", "size"
      for (o = 1; o <= 2; o++) {
        op = o == 1 ? "encode" : "decode"
        for (i = 1; i <= nt; i++) {
          key = k SUBSEP tl[i] SUBSEP op
          if (!(key in n)) continue
          med[tl[i], op] = rate(k, median(key)); bst[tl[i], op] = rate(k, best(key))
          size = (o == 1 && (k, tl[i]) in out) ? sprintf("%8.3f", out[k, tl[i]] / bytes[k]) : sprintf("%8s", "-")
          printf "%-10s %-7s %12.1f %12.1f %10.1f %s\n", tl[i], op, med[tl[i], op], bst[tl[i], op], kb[key] / 1024, size
        }
      }
      for (e = 1; e <= 2; e++) {
        eng = e == 1 ? "engine" : "engine-w1"
        for (o = 1; o <= 2; o++) {
          op = o == 1 ? "encode" : "decode"
          line = sprintf("%-9s %-6s x", eng, op)
          for (i = 1; i <= nt; i++) {
            if (tl[i] ~ /^engine/ || !(med[tl[i], op] > 0)) continue
            line = line sprintf("  %s %.2f/%.2f", tl[i], med[eng, op] / med[tl[i], op], bst[eng, op] / bst[tl[i], op])
          }
          print line
        }
      }
      printf "engine against engine-w1: encode %.2f, decode %.2f (median)\n",
             med["engine", "encode"] / med["engine-w1", "encode"], med["engine", "decode"] / med["engine-w1", "decode"]
      if (index(tools, "engine-old"))
        printf "engine against engine-old (old / new, medians of the rounds): encode wall %.3f cpu %.3f, decode wall %.3f cpu %.3f\n",
               oldratio(rt, k, "encode"), oldratio(rc, k, "encode"), oldratio(rt, k, "decode"), oldratio(rc, k, "decode")
    }
  }' "$WORK/sizes.txt" "$WORK/results.txt"
echo "size: archive size / input; x peer m/b: the engine's median/best against the peer's median/best."
echo "== done $(date -u '+%F %T') UTC, load: $(cut -d' ' -f1-3 /proc/loadavg)"
