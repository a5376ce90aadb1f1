#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb, a netbook's 1024 x 600) with
# a window manager, against a private sound server whose default input is a
# virtual microphone: whatever is played into the sink "mic" is heard (its
# monitor remapped into a source, since Qt lists no monitor as an input).
# Usage: workshop-desktop.sh TEST_PROGRAM SCREENSHOT_FOLDER
set -u
here="$(cd "$(dirname "$0")" && pwd)"
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x600x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
mkdir -p "$2"
QT_QPA_PLATFORM=xcb WYRAZOGRAM_SHOTS="$2" "$here/with-pulse.sh" bash -c \
    'pactl load-module module-null-sink sink_name=mic >/dev/null && pactl set-default-sink nul \
     && pactl load-module module-remap-source master=mic.monitor source_name=micin >/dev/null \
     && pactl set-default-source micin && exec "$0"' "$1"
