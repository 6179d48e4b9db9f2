#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Dorvane.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dorvane_ensure_packages
cmake --preset release
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Dorvane is a desktop program and needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under a virtual display: xvfb-run ./run.sh" >&2
  exit 1
fi
exec ./build/release/dorvane "$@"
