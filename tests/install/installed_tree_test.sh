#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what the desktop reads there, then starts
# the installed program (offscreen, and on a virtual X display to see its main window mapped) and
# ends it by its process id.
#   installed_tree_test.sh <build folder> <source folder>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to $2 seconds for the command $1 to succeed, while the started program $3 still runs.
wait_for() {
  local tries=$(( $2 * 10 ))
  until eval "$1"; do
    kill -0 "$3" 2>/dev/null || fail "the installed program ended on its own"
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || fail "timed out waiting for: $1"
    sleep 0.1
  done
}
# Ends the started program by its id and checks it is gone.
end_program() {
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
  ! kill -0 "$1" 2>/dev/null || fail "the installed program did not end"
}

# Run again on the virtual display: the main window must be mapped, under the program's own title.
if [ "${1:-}" = --on-display ]; then
  work=$2
  root=$3
  DORVANE_HOME=$work/home2 XDG_CONFIG_HOME=$work/xdg QT_QPA_PLATFORM=xcb "$root/bin/dorvane" >"$work/x.log" 2>&1 &
  pid=$!
  echo "$pid" >"$work/x.pid"
  wait_for "xwininfo -name Dorvane 2>/dev/null | grep -q 'Map State: IsViewable'" 60 "$pid"
  end_program "$pid"
  exit 0
fi

build=$1
source=$2
work=$(mktemp -d)
pids=()
finish() {
  local pid
  [ -f "$work/x.pid" ] && pids+=("$(cat "$work/x.pid")")
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

prefix=/opt/dorvane-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }
root=$work/root$prefix

# Exactly the expected files, no more.
expected=(bin/dorvane share/applications/dorvane.desktop share/doc/dorvane/README.md)
for side in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${side}x${side}/apps/dorvane.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) \
  || fail "installed tree differs (< expected, > installed)"
[ -x "$root/bin/dorvane" ] || fail "bin/dorvane is not executable"
cmp "$source/README.md" "$root/share/doc/dorvane/README.md" || fail "README differs"

# Each icon is a PNG of its own size (the width and height of the header, big-endian).
for side in 16 22 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${side}x${side}/apps/dorvane.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  size=$(od -An -j16 -N8 -tu1 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$size" = "${side}x${side}" ] || fail "$icon is $size"
done

# The menu entry.
entry="$root/share/applications/dorvane.desktop"
for line in 'Name=Dorvane' 'Exec=dorvane %F' 'Icon=dorvane' 'Categories=Utility;Security;'; do
  grep -qxF -- "$line" "$entry" || fail "dorvane.desktop lacks $line"
done
grep -q '^GenericName=.' "$entry" || fail "dorvane.desktop lacks GenericName"
grep -q '^Comment=.' "$entry" || fail "dorvane.desktop lacks Comment"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is not installed"
validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $validation"
if grep -qE 'error:|warning:' <<<"$validation"; then fail "desktop-file-validate: $validation"; fi

export ASAN_OPTIONS=detect_leaks=0
# Offscreen: the start-up runs to the end (it registers as an instance just before the main window
# shows) and the program goes on running.
mkdir -m 700 "$work/home" "$work/xdg"
DORVANE_HOME=$work/home XDG_CONFIG_HOME=$work/xdg QT_QPA_PLATFORM=offscreen \
  "$root/bin/dorvane" >"$work/offscreen.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for '[ -n "$(find "$work/home/instances" -type s 2>/dev/null)" ]' 60 "$pid"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/offscreen.log")"
end_program "$pid"

# On a virtual X display the main window must be mapped, under the program's own title. The server
# picks a free display number itself and writes it once it takes connections (xvfb-run -a guesses
# a number from lock files first, and another server can take it in between).
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xwininfo >/dev/null || fail "xwininfo is not installed"
mkdir -m 700 "$work/home2"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
read -r -t 60 number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$number bash "$0" --on-display "$work" "$root" \
  || fail "the main window was not shown on the X display: $(cat "$work/x.log" 2>/dev/null)"
# Ended by TERM, the server removes its lock and socket; the KILL on the way out would leave them.
kill -TERM "$xvfb"
wait "$xvfb" 2>/dev/null || true
echo "installed tree and start: ok"
