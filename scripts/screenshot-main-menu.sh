#!/usr/bin/env bash
# Starts the suite under a virtual X server (Xvfb) with a fresh data folder and
# saves a picture of the screen showing the main menu.
# Usage: scripts/screenshot-main-menu.sh [output.png]   (default: build/main-menu.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/main-menu.png}")"

need=()
for tool in xvfb-run:xvfb xwd:x11-apps xwdtopnm:netpbm; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j3

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$(dirname "$out")"
XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1000x720x24" bash -c '
  build/release/app/qiv-vorn-utilities &
  app=$!
  sleep 3
  xwd -root -silent > "$0.xwd"
  kill "$app"
' "$data/shot"
xwdtopnm "$data/shot.xwd" 2>/dev/null | pnmtopng > "$out"
echo "$out"
