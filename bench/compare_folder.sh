#!/usr/bin/env bash
# The Private Folder's close and open against tar | gzip -6 and tar | gpg --symmetric (default
# cipher, passphrase from a file descriptor, no agent) on the same tree, in two shapes:
#   small   DORVANE_BENCH_MB megabytes (256) of text files of 10-30 KB in two levels of subfolders
#   large   one text file of the same size
# The close turns the tree at the drive root into its data file (fsync'd) and deletes the tree
# (erasing standard DORVANE_BENCH_ERASING, 0: deleted, not overwritten); the open builds it back.
# The peers read that tree and write their archive, then unpack it into a folder of their own.
# Every tool encodes and decodes once per round, tools interleaved, for DORVANE_BENCH_ROUNDS rounds
# (3), after one untimed close and open that gives the data file its contents. Prints per shape
# and tool the median and best MB/s (10^6 bytes of input per second of wall time), the median
# MB per second of processor time (what a loaded machine changes least), the peak
# resident memory and the output size, then the close and open as ratios to each peer (median
# against median, best against best). All lives in a new folder under /var/tmp
# (DORVANE_BENCH_DIR), removed at the end unless KEEP=1. Built with the release settings.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in gpg gzip tar /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "missing: $tool (apt-get install gnupg time)" >&2
    exit 1
  }
done

MB=${DORVANE_BENCH_MB:-256}
ROUNDS=${DORVANE_BENCH_ROUNDS:-3}
SHAPES=${DORVANE_BENCH_SHAPES:-small large}
export DORVANE_BENCH_ERASING=${DORVANE_BENCH_ERASING:-0}
WORK=${DORVANE_BENCH_DIR:-$(mktemp -d /var/tmp/dorvane-folder-bench-XXXXXX)}
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$WORK"' EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench --target folder_run -j4 >/dev/null
RUN=$PWD/build/bench/bench/folder_run

# The program's data and work directories, the drive root and the data file's location.
export DORVANE_HOME="$WORK/home"
DRIVE=$WORK/drive
LOCATION=$WORK/location
NAME=Bench
mkdir -p -m 700 "$DORVANE_HOME" "$DRIVE" "$LOCATION"

# gpg without an agent: a private home, the passphrase on descriptor 3, and the S2K count gpg
# itself falls back to when no agent calibrates one (asking for it is what would need the agent).
export GNUPGHOME="$WORK/gnupg"
mkdir -p -m 700 "$GNUPGHOME"
printf '%s\n' 'Bench-Pass 42' > "$WORK/passphrase"
GPG="gpg --batch --yes --quiet --no-autostart --s2k-count 65536 --passphrase-fd 3"
TOOLS="dorvane gzip gpg"

# run SHAPE TOOL OP: one timed command; appends "shape tool op seconds kilobytes user system" to
# results (the processor times include every process of the pipeline).
run() {
  local shape=$1 tool=$2 op=$3 tree=$DRIVE/$NAME out=$WORK/out/$2 cmd
  mkdir -p "$out"
  [ "$op" = decode ] && rm -rf "$out/x" && mkdir -p "$out/x"
  case $tool-$op in
    dorvane-encode) cmd="'$RUN' close '$DRIVE' $NAME '$LOCATION'" ;;
    dorvane-decode) cmd="'$RUN' open '$DRIVE' '$LOCATION'" ;;
    gzip-encode) cmd="tar -cf - -C '$tree' . | gzip -6 > '$out/a.tar.gz'" ;;
    gzip-decode) cmd="gzip -dc '$out/a.tar.gz' | tar -xf - -C '$out/x'" ;;
    gpg-encode) cmd="tar -cf - -C '$tree' . | $GPG --symmetric -o '$out/a.tar.gpg' 3<'$WORK/passphrase'" ;;
    gpg-decode) cmd="$GPG --decrypt '$out/a.tar.gpg' 3<'$WORK/passphrase' | tar -xf - -C '$out/x'" ;;
  esac
  sync
  /usr/bin/time -f "%e %M %U %S" -o "$WORK/time.txt" bash -o pipefail -c "$cmd" >/dev/null 2>"$WORK/err.txt" || {
    echo "failed: $shape $tool $op" >&2
    cat "$WORK/err.txt" >&2
    exit 1
  }
  echo "$shape $tool $op $(tail -1 "$WORK/time.txt")" >> "$WORK/results.txt"
}

echo "== $(date -u '+%F %T') UTC, $(nproc) processors, load: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$WORK/results.txt"
: > "$WORK/sizes.txt"
for shape in $SHAPES; do
  rm -rf "$WORK/corpus" "$DRIVE/$NAME" "$WORK/out" "$LOCATION"/*
  "$RUN" generate "$shape" "$WORK/corpus" "$MB"
  cp -a "$WORK/corpus" "$DRIVE/$NAME"
  bytes=$(find "$WORK/corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  files=$(find "$WORK/corpus" -type f | wc -l)
  echo "$shape $bytes $files" >> "$WORK/sizes.txt"
  sizes=""
  "$RUN" close "$DRIVE" $NAME "$LOCATION"
  "$RUN" open "$DRIVE" "$LOCATION"
  for round in $(seq "$ROUNDS"); do
    for tool in $TOOLS; do
      run "$shape" "$tool" encode
      if [ "$tool" = dorvane ]; then
        # The close leaves nothing of the tree: the data file and one old session only.
        [ ! -e "$DRIVE/$NAME" ] || { echo "close left the tree: $shape" >&2; exit 1; }
        sizes=$(find "$LOCATION" -name '*.dat' -printf ' dorvane=%s')
      fi
      run "$shape" "$tool" decode
    done
  done
  # The opened tree and every unpacked tree equal the corpus.
  diff -r "$WORK/corpus" "$DRIVE/$NAME" >/dev/null || { echo "differs: $shape dorvane" >&2; exit 1; }
  for tool in gzip gpg; do
    diff -r "$WORK/corpus" "$WORK/out/$tool/x" >/dev/null || { echo "differs: $shape $tool" >&2; exit 1; }
    sizes+=" $tool=$(stat -c %s "$WORK/out/$tool"/a.*)"
  done
  echo "$shape sizes$sizes" >> "$WORK/sizes.txt"
  rm -rf "$WORK/out" "$WORK/corpus" "$DRIVE/$NAME"
  echo "   (load after $shape: $(cut -d' ' -f1-3 /proc/loadavg))"
done

awk -v tools="$TOOLS" '
  FNR == NR { if ($2 == "sizes") { for (i = 3; i <= NF; i++) { split($i, p, "="); out[$1, p[1]] = p[2] } }
              else { bytes[$1] = $2; nfiles[$1] = $3; order[++nk] = $1 } next }
  { key = $1 SUBSEP $2 SUBSEP $3; n[key]++; t[key, n[key]] = $4; cpu[key, n[key]] = $6 + $7; if ($5 > kb[key]) kb[key] = $5 }
  function median(a, key,   m, i, j, v, tmp) {
    m = n[key]; for (i = 1; i <= m; i++) v[i] = a[key, i]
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
      printf "%-8s %-7s %12s %12s %12s %10s %8s\n", "tool", "op", "median MB/s", "best MB/s", "cpu MB/s", "peak MB", "size"
      for (o = 1; o <= 2; o++) {
        op = o == 1 ? "encode" : "decode"
        for (i = 1; i <= nt; i++) {
          key = k SUBSEP tl[i] SUBSEP op
          if (!(key in n)) continue
          med[tl[i], op] = rate(k, median(t, key)); bst[tl[i], op] = rate(k, best(key))
          size = (o == 1 && (k, tl[i]) in out) ? sprintf("%8.3f", out[k, tl[i]] / bytes[k]) : sprintf("%8s", "-")
          printf "%-8s %-7s %12.1f %12.1f %12.1f %10.1f %s\n", tl[i] == "dorvane" ? (o == 1 ? "close" : "open") : tl[i], op,
                 med[tl[i], op], bst[tl[i], op], rate(k, median(cpu, key)), kb[key] / 1024, size
        }
      }
      for (o = 1; o <= 2; o++) {
        op = o == 1 ? "encode" : "decode"
        line = sprintf("%-6s x", o == 1 ? "close" : "open")
        for (i = 1; i <= nt; i++) {
          if (tl[i] == "dorvane" || !(med[tl[i], op] > 0)) continue
          line = line sprintf("  %s %s %.2f/%.2f", tl[i], op, med["dorvane", op] / med[tl[i], op],
                              bst["dorvane", op] / bst[tl[i], op])
        }
        print line
      }
    }
  }' "$WORK/sizes.txt" "$WORK/results.txt"
echo "cpu: MB per second of processor time (user and system, median); size: output / input;"
echo "x peer m/b: the close's (open's) median/best MB/s against the peer's encode (decode)."
echo "== done $(date -u '+%F %T') UTC, erasing standard $DORVANE_BENCH_ERASING, load: $(cut -d' ' -f1-3 /proc/loadavg)"
