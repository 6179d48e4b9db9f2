#!/usr/bin/env bash
# The Private Folder's close and open against the peers that do the same job with common tools,
# on the generated trees of bench/FolderTrees.h (small: 6000 files, 100 MB; mixed: one file of
# 200 MB; large: one file of 1 GB; source: about 9000 files; both: small and source, 15000 files),
# in the same drive folder:
#   erasing standard 0   tar floor:      tar -cf OUT -C DRIVE Folder && sync OUT && rm -rf Folder
#                        its open:       tar -xf OUT -C DRIVE
#   erasing standard 1   zstd-gpg+shred: tar -cf - -C DRIVE Folder | zstd -3 | gpg --symmetric
#                                        --compress-algo none -o OUT && sync OUT && find Folder
#                                        -type f -exec shred -n1 -u --remove=unlink {} + && rm -rf Folder
#                        its open:       gpg --decrypt OUT | zstd -d | tar -xf - -C DRIVE
# DORVANE_BENCH_PLAN lists tree:standard pairs ("small:0 small:1 mixed:0 source:0"); a third field,
# tree:standard:MB, has another program leave MB of unwritten data on the same file system just
# before each close (dd without a sync, after the sync that precedes every timed step), so that a
# close that flushes more than its own files pays for it. Every round
# closes and opens once with each tool, in an order that turns round by round; every open is
# checked against the generated tree with diff -r. DORVANE_BENCH_OLD names the folder_run of
# another build ("old"), run in the same rounds, so that two builds are compared under the same
# load; before the rounds each build opens a data file the other one wrote. For main against a
# branch: git worktree add --detach /tmp/main-bench main, then in it cmake --preset bench and
# cmake --build --preset bench --target folder_run, and run this script in the branch with
# DORVANE_BENCH_OLD=/tmp/main-bench/build/bench/bench/folder_run. The tree "both" (small and
# source in one folder, 15000 files) measures the opens of many files: DORVANE_BENCH_PLAN=both:0.
# Prints per plan entry and step the medians of the per-round ratios peer time / Dorvane time
# (wall, and processor time user + system of every process), the peak resident memory and the
# load average of the rounds, with the spread (lowest-highest) of the per-round wall ratios. Beside
# the processes' own time, "kthr s" is the processor time the kernel's own threads (the children
# of kthreadd: writeback, the journal, the loop device's workers) spent during the step, read from
# /proc before and after it: they do part of a close's work outside its processes, more for some
# tools than for others. "all s" is the two together. A kernel thread that ends during the step
# takes its time with it, and the disk's interrupts are not counted; other programs' writeback
# during the step is, so the load stands beside each row. The per-round results are kept in
# build/bench/compare_folder-DATE.txt. The Private Folder's pauses (the wipe's settle pauses, the
# book) are counted by folder_run, not slept. At least DORVANE_BENCH_ROUNDS rounds (5). All lives
# in a new folder under /var/tmp (DORVANE_BENCH_DIR), removed at the end unless KEEP=1. Release
# settings.
# The drive, the location and the peers' output lie on the volume of that folder, unless
# DORVANE_BENCH_FS=ext4-journal: then (as root) each tree gets a new ext4 image with a journal, as
# mkfs.ext4 makes it by default, sized from the tree, loop-mounted under the work folder, and
# removed at the end. The output names the file system measured.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in gpg zstd tar shred find /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "missing: $tool (apt-get install gnupg zstd tar coreutils findutils time)" >&2
    exit 1
  }
done

PLAN=${DORVANE_BENCH_PLAN:-small:0 small:1 mixed:0 source:0}
FS=${DORVANE_BENCH_FS:-here}
case $FS in
  here) ;;
  ext4-journal)
    [ "$(id -u)" = 0 ] || { echo "DORVANE_BENCH_FS=ext4-journal: run as root (mkfs.ext4, mount)" >&2; exit 1; }
    for tool in mkfs.ext4 mount umount findmnt; do
      command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
    done ;;
  *) echo "DORVANE_BENCH_FS: here or ext4-journal" >&2; exit 1 ;;
esac
ROUNDS=${DORVANE_BENCH_ROUNDS:-5}
[ "$ROUNDS" -ge 5 ] || { echo "DORVANE_BENCH_ROUNDS: at least 5" >&2; exit 1; }
OLD=${DORVANE_BENCH_OLD:-}
WORK=${DORVANE_BENCH_DIR:-$(mktemp -d /var/tmp/dorvane-folder-bench-XXXXXX)}
IMAGE=$WORK/ext4.img
MOUNTED=$WORK/ext4
# The image never outlives the run, whatever KEEP says: it would hold a loop device.
unmount_image() {
  if mountpoint -q "$MOUNTED" 2>/dev/null; then umount "$MOUNTED"; fi
  rm -f "$IMAGE"
}
at_exit() {
  unmount_image
  [ "${KEEP:-0}" = 1 ] || rm -rf "$WORK"
}
trap at_exit EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench --target folder_run -j2 >/dev/null
RUN=$PWD/build/bench/bench/folder_run

# Where the program's own records, the drive, the location and the peers' output lie: the work
# folder, or the image.
PLACE=$WORK
[ "$FS" = here ] || PLACE=$MOUNTED
export DORVANE_HOME="$PLACE/home"
DRIVE=$PLACE/drive
LOCATION=$PLACE/location
OUT=$PLACE/out
NAME=Bench
mkdir -p -m 700 "$DORVANE_HOME" "$DRIVE" "$LOCATION" "$OUT"

# new_image BYTES: a fresh ext4 image with the default journal, room for the tree, its data file
# and its old session, the peers' archives and slack, mounted where the drive and location lie.
new_image() {
  local bytes=$1 mb
  unmount_image
  mb=$((bytes * 6 / 1000000 + 512))
  truncate -s "${mb}M" "$IMAGE"
  mkfs.ext4 -q -F "$IMAGE"
  mkdir -p "$MOUNTED"
  mount -o loop "$IMAGE" "$MOUNTED"
  mkdir -m 700 "$DORVANE_HOME" "$DRIVE" "$LOCATION" "$OUT"
}

# What the drive lies on: file system type, journal or not, device and mount options.
describe_fs() {
  local source fstype options journal=unknown
  read -r source fstype options < <(findmnt -no SOURCE,FSTYPE,OPTIONS -T "$DRIVE")
  if [ "${fstype}" = ext4 ] && command -v dumpe2fs >/dev/null; then
    if dumpe2fs -h "$source" 2>/dev/null | grep -q '^Filesystem features:.*has_journal'; then
      journal=yes
    else
      journal=no
    fi
  fi
  echo "$fstype, journal: $journal, on $source ($options)"
}

# gpg without an agent: a private home, the passphrase on descriptor 3.
export GNUPGHOME="$WORK/gnupg"
mkdir -p -m 700 "$GNUPGHOME"
printf '%s\n' 'Bench-Pass 42' > "$WORK/passphrase"
# The S2K count is the one gpg itself falls back to when no agent calibrates one.
GPG="gpg --batch --yes --quiet --no-autostart --s2k-count 65536 --passphrase-fd 3"
TOOLS="dorvane peer"
[ -z "$OLD" ] || TOOLS="dorvane old peer"

TICKS_PER_SECOND=$(getconf CLK_TCK)
# The processor time, in ticks, the kernel's own threads (kthreadd, pid 2, and its children) have
# spent so far, user and system. cat passes over a process that ends while it reads (and then
# fails, which pipefail must not take for the pipeline's failure).
kernel_thread_ticks() {
  { cat /proc/[0-9]*/stat 2>/dev/null || true; } | awk '{
    pid = $1; line = $0; sub(/^.*\) /, "", line); split(line, f, " ")
    if (pid == 2 || f[2] == 2) s += f[12] + f[13]
  } END { print s + 0 }'
}

# run ENTRY ROUND TOOL STEP: one timed command; appends "entry round tool step seconds kilobytes
# user system load kernel-thread-seconds" to results.
run() {
  local entry=$1 round=$2 tool=$3 step=$4 cmd
  local standard dirty
  IFS=: read -r _ standard dirty <<< "$entry"
  case $tool-$step in
    dorvane-close) cmd="'$RUN' close '$DRIVE' $NAME '$LOCATION'" ;;
    dorvane-open) cmd="'$RUN' open '$DRIVE' '$LOCATION'" ;;
    old-close) cmd="'$OLD' close '$DRIVE' $NAME '$LOCATION'" ;;
    old-open) cmd="'$OLD' open '$DRIVE' '$LOCATION'" ;;
    peer-close)
      if [ "$standard" = 0 ]; then
        cmd="tar -cf '$OUT/a.tar' -C '$DRIVE' $NAME && sync '$OUT/a.tar' && cd '$DRIVE' && rm -rf $NAME"
      else
        cmd="tar -cf - -C '$DRIVE' $NAME | zstd -3 -q | $GPG --symmetric --compress-algo none -o '$OUT/a.tar.zst.gpg' 3<'$WORK/passphrase' && sync '$OUT/a.tar.zst.gpg' && cd '$DRIVE' && find $NAME -type f -exec shred -n1 -u --remove=unlink {} + && rm -rf $NAME"
      fi ;;
    peer-open)
      if [ "$standard" = 0 ]; then
        cmd="tar -xf '$OUT/a.tar' -C '$DRIVE'"
      else
        cmd="$GPG --decrypt '$OUT/a.tar.zst.gpg' 3<'$WORK/passphrase' | zstd -d -q | tar -xf - -C '$DRIVE'"
      fi ;;
  esac
  sync
  if [ "$step" = close ] && [ -n "$dirty" ]; then
    dd if=/dev/zero of="$WORK/dirty" bs=1M count="$dirty" status=none
  fi
  local busyBefore busyAfter
  busyBefore=$(kernel_thread_ticks)
  /usr/bin/time -f "%e %M %U %S" -o "$WORK/time.txt" bash -o pipefail -c "$cmd" >/dev/null 2>"$WORK/err.txt" || {
    echo "failed: $entry $tool $step" >&2
    cat "$WORK/err.txt" >&2
    exit 1
  }
  busyAfter=$(kernel_thread_ticks)
  echo "$entry $round $tool $step $(tail -1 "$WORK/time.txt") $(cut -d' ' -f1 /proc/loadavg)" \
    "$(awk -v t="$((busyAfter - busyBefore))" -v hz="$TICKS_PER_SECOND" 'BEGIN { printf "%.2f", t / hz }')" \
    >> "$WORK/results.txt"
  rm -f "$WORK/dirty"
}

echo "== $(date -u '+%F %T') UTC, $(nproc) processors, load: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$FS" = here ] && echo "== file system: $(describe_fs)"
: > "$WORK/results.txt"
: > "$WORK/sizes.txt"
tree=""
for entry in $PLAN; do
  if [ "${entry%%:*}" != "$tree" ]; then
    tree=${entry%%:*}
    rm -rf "$WORK/corpus" "$DRIVE/$NAME" "$LOCATION"/* "$OUT"/*
    "$RUN" generate "$tree" "$WORK/corpus"
    bytes=$(find "$WORK/corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    files=$(find "$WORK/corpus" -type f | wc -l)
    if [ "$FS" != here ]; then
      new_image "$bytes"
      echo "== $tree: file system: $(describe_fs)"
    fi
    cp -a "$WORK/corpus" "$DRIVE/$NAME"
    # An untimed close and open: the data file then exists, as it does for a folder in use.
    DORVANE_BENCH_ERASING=0 "$RUN" close "$DRIVE" $NAME "$LOCATION"
    "$RUN" open "$DRIVE" "$LOCATION"
    diff -r "$WORK/corpus" "$DRIVE/$NAME" >/dev/null || { echo "differs after the first open: $tree" >&2; exit 1; }
    if [ -n "$OLD" ]; then
      # Each build opens what the other closed.
      DORVANE_BENCH_ERASING=0 "$RUN" close "$DRIVE" $NAME "$LOCATION"
      "$OLD" open "$DRIVE" "$LOCATION"
      diff -r "$WORK/corpus" "$DRIVE/$NAME" >/dev/null || { echo "old open of the new close differs: $tree" >&2; exit 1; }
      DORVANE_BENCH_ERASING=0 "$OLD" close "$DRIVE" $NAME "$LOCATION"
      "$RUN" open "$DRIVE" "$LOCATION"
      diff -r "$WORK/corpus" "$DRIVE/$NAME" >/dev/null || { echo "new open of the old close differs: $tree" >&2; exit 1; }
    fi
  fi
  echo "$entry $bytes $files" >> "$WORK/sizes.txt"
  standard=${entry#*:}
  export DORVANE_BENCH_ERASING=${standard%%:*}
  for round in $(seq "$ROUNDS"); do
    tools=($TOOLS)
    for k in "${!tools[@]}"; do
      tool=${tools[$(((k + round - 1) % ${#tools[@]}))]}
      run "$entry" "$round" "$tool" close
      [ ! -e "$DRIVE/$NAME" ] || { echo "the close left the tree: $entry $tool" >&2; exit 1; }
      run "$entry" "$round" "$tool" open
      diff -r "$WORK/corpus" "$DRIVE/$NAME" >/dev/null || { echo "differs: $entry $tool round $round" >&2; exit 1; }
    done
  done
  echo "   ($entry done, load: $(cut -d' ' -f1-3 /proc/loadavg))"
done

awk -v old="$OLD" '
  FNR == NR { bytes[$1] = $2; nfiles[$1] = $3; order[++ne] = $1; next }
  { t[$1, $2, $3, $4] = $5; cpu[$1, $2, $3, $4] = $7 + $8; kthr[$1, $2, $3, $4] = $10
    all[$1, $2, $3, $4] = $7 + $8 + $10; rowload[$1, $2, $3, $4] = $9
    if ($6 > kb[$1, $3, $4]) kb[$1, $3, $4] = $6
    rounds[$1] = $2 > rounds[$1] ? $2 : rounds[$1]; load[$1, ++nl[$1]] = $9 }
  function median(v, m,   i, j, tmp) {
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  # The median over the rounds of a[peer] / a[tool] (or of a[tool] alone when peer is ""); wlo and
  # whi keep the lowest and highest.
  function ratio(a, e, tool, step, peer,   r, v) {
    for (r = 1; r <= rounds[e]; r++) v[r] = peer == "" ? a[e, r, tool, step] : (a[e, r, tool, step] > 0 ? a[e, r, peer, step] / a[e, r, tool, step] : 0)
    wlo = whi = v[1]
    for (r = 2; r <= rounds[e]; r++) { if (v[r] < wlo) wlo = v[r]; if (v[r] > whi) whi = v[r] }
    return median(v, rounds[e])
  }
  END {
    for (c = 1; c <= ne; c++) {
      e = order[c]
      for (i = 1; i <= nl[e]; i++) lv[i] = load[e, i]
      lo = hi = lv[1]; for (i = 2; i <= nl[e]; i++) { if (lv[i] < lo) lo = lv[i]; if (lv[i] > hi) hi = lv[i] }
      printf "\n== %s (tree:standard[:MB unwritten]): %.1f MB in %d files, %d rounds, load %.2f (%.2f-%.2f)\n", e, bytes[e] / 1e6,
             nfiles[e], rounds[e], median(lv, nl[e]), lo, hi
      printf "%-6s %-8s %7s %11s %7s %7s %7s %8s %6s %10s %11s %9s %9s", "step", "tool", "wall s", "(spread)", "cpu s", "kthr s",
             "all s", "peak MB", "load", "peer/wall", "(spread)", "peer/cpu", "peer/all"
      if (old != "") printf " %9s %8s %8s", "old/wall", "old/cpu", "old/all"
      printf "\n"
      for (s = 1; s <= 2; s++) {
        step = s == 1 ? "close" : "open"
        n = split(old == "" ? "dorvane peer" : "dorvane old peer", tl, " ")
        for (i = 1; i <= n; i++) {
          tool = tl[i]
          wall = ratio(t, e, tool, step, ""); wallSpread = sprintf("%.2f-%.2f", wlo, whi)
          printf "%-6s %-8s %7.2f %11s %7.2f %7.2f %7.2f %8.1f %6.2f", step, tool, wall, wallSpread, ratio(cpu, e, tool, step, ""),
                 ratio(kthr, e, tool, step, ""), ratio(all, e, tool, step, ""), kb[e, tool, step] / 1024,
                 ratio(rowload, e, tool, step, "")
          if (tool == "peer") {
            printf " %10s %11s %9s %9s\n", "-", "", "-", "-"
            continue
          }
          versus = ratio(t, e, tool, step, "peer"); versusSpread = sprintf("%.2f-%.2f", wlo, whi)
          printf " %10.2f %11s %9.2f %9.2f", versus, versusSpread, ratio(cpu, e, tool, step, "peer"),
                 ratio(all, e, tool, step, "peer")
          # This build against the old one: old time / time of this build.
          if (old != "" && tool == "dorvane")
            printf " %9.2f %8.2f %8.2f", ratio(t, e, tool, step, "old"), ratio(cpu, e, tool, step, "old"),
                   ratio(all, e, tool, step, "old")
          printf "\n"
        }
      }
    }
  }' "$WORK/sizes.txt" "$WORK/results.txt"
echo
echo "wall s, cpu s (user + system of the commands), kthr s (the kernel's own threads during the"
echo "step), all s (the two), load (the load average after the step): medians over the rounds;"
echo "peak MB: the highest resident memory seen; peer/wall, peer/cpu, peer/all: medians of the"
echo "per-round ratios peer time / tool time (above 1: faster than the peer); (spread): the lowest"
echo "and highest round."
[ -z "$OLD" ] || echo "old/wall, old/cpu, old/all: medians of the per-round ratios old time / this build's time (above 1: this build is faster)."
kept=build/bench/compare_folder-$(date -u '+%Y%m%d-%H%M%S').txt
{ echo "# entry round tool step wall-s peak-KB user-s system-s load kernel-thread-s"; cat "$WORK/results.txt"; } > "$kept"
echo "per-round results: $kept"
echo "== done $(date -u '+%F %T') UTC, load: $(cut -d' ' -f1-3 /proc/loadavg)"
