#!/usr/bin/env bash
# Saves a picture of every window of the suite (main menu, every tool window,
# the help windows and the shared dialogs) under a virtual X server (Xvfb):
# at the default font, at an application font of 11 pt and of 12 pt, at a
# scale factor of 2, and at a font scale of 1.25 (QT_FONT_DPI=120) on a
# 1366 x 768 laptop screen, where the windows fit the screen and scroll.
# It also saves the screen around the multiple-up window halfway through a
# run started from its file dialog, and, under the openbox window manager, a
# message box over every tool window and the uninstaller's box with the
# manager's frame and title, at the default font, 11 pt and 12 pt. The box step
# judges each box from what the manager did (its frame window, found with
# xwininfo, and _NET_FRAME_EXTENTS, with xprop) and from a picture of the
# screen (ImageMagick's import): it fails when a box was not framed, or its
# frame is not within the screen, its title bar not drawn there, or it does
# not stand centred over its window.
# Usage: scripts/screenshot-windows.sh [folder]   (default: build/screenshots)
# The pictures land in <folder>/default, <folder>/11pt, <folder>/12pt,
# <folder>/scale2 and <folder>/scale1.25, one <window>.png each,
# <folder>/mid-run/mid_run.png, and <folder>/boxes/<size>/<tool>_box.png.
# A step that fails, or does not finish within its bound (five minutes for a
# picture step, ten for the mid-run and box steps), ends the script with a
# message and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"

need=()
for tool in xvfb-run:xvfb xauth:xauth openbox:openbox xwininfo:x11-utils xprop:x11-utils import:imagemagick; do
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
# Every step has a bound of its own: a step that does not end within it (a
# window waiting for an answer nobody gives) or that fails ends the script
# with a message and status 1. timeout signals the step's whole process
# group: xvfb-run, its X server, openbox and the program.
bounded() { # seconds, step, command...
  local seconds="$1" step="$2" status=0
  shift 2
  timeout --kill-after=30 "$seconds" "$@" || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "screenshot-windows.sh: the $step step did not finish within $seconds s" >&2
    exit 1
  elif [ "$status" -ne 0 ]; then
    echo "screenshot-windows.sh: the $step step failed (status $status)" >&2
    exit 1
  fi
}
shoot() { # seconds, folder, point size (or mid-run), scale factor, font dpi, screen
  bounded "$1" "$(basename "$2")" env XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$4" \
    QT_FONT_DPI="$5" xvfb-run -a -s "-screen 0 $6x24" build/bench/tests/window_screenshots "$2" "$3"
}
shoot 300 "$out/default" 0 1 96 2200x1500
shoot 300 "$out/11pt" 11 1 96 2200x1500
shoot 300 "$out/12pt" 12 1 96 2200x1500
shoot 300 "$out/scale2" 11 2 96 2200x1500
shoot 300 "$out/scale1.25" 0 1 120 1366x768
shoot 600 "$out/mid-run" mid-run 1 96 1366x768
# The boxes under a window manager, which draws each title in its own font
# beside its buttons; openbox runs the program once it manages the screen.
boxes() { # folder, point size
  printf '#!/bin/sh\n"%s" "%s" boxes %s; echo $? > "%s"; openbox --exit\n' \
    "$PWD/build/bench/tests/window_screenshots" "$1" "$2" "$data/boxes.rc" > "$data/boxes.sh"
  rm -f "$data/boxes.rc"
  bounded 600 "boxes/$(basename "$1")" env XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1366x768x24" openbox --sm-disable --startup "sh $data/boxes.sh"
  local status
  status="$(cat "$data/boxes.rc" 2>/dev/null || echo none)"
  if [ "$status" != 0 ]; then
    echo "screenshot-windows.sh: the boxes/$(basename "$1") step failed (status $status)" >&2
    exit 1
  fi
}
boxes "$out/boxes/default" 0
boxes "$out/boxes/11pt" 11
boxes "$out/boxes/12pt" 12
echo "$out"
