#!/usr/bin/env bash
# Saves a picture of every window of the suite (main menu, every tool window,
# the help windows and the shared dialogs) under a virtual X server (Xvfb),
# once at an application font of 11 pt and once at a scale factor of 2.
# Usage: scripts/screenshot-windows.sh [folder]   (default: build/screenshots)
# The pictures land in <folder>/11pt and <folder>/scale2, one <window>.png each.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"

need=()
for tool in xvfb-run:xvfb xauth:xauth; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

scripts/setup.sh
# An optimised build with the test helpers (the timing programs' preset).
cmake --preset bench >/dev/null
cmake --build build/bench --target window_screenshots -j3

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shoot() { # folder, point size, scale factor
  XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$3" \
    xvfb-run -a -s "-screen 0 2200x1500x24" build/bench/tests/window_screenshots "$1" "$2"
}
shoot "$out/11pt" 11 1
shoot "$out/scale2" 11 2
echo "$out"
