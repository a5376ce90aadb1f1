#!/usr/bin/env bash
# Runs a test program on a real X server (Xvfb) of the given size, under a
# window manager (openbox), keeping its screenshots in a folder.
# Usage: window-desktop.sh WIDTHxHEIGHT TEST_PROGRAM SCREENSHOT_FOLDER
set -u
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "$1x24" 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
# Openbox started again should it not come up (a loaded machine): every
# case needs the window manager's frame.
for _ in 1 2 3; do
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm=$!
    pids+=($wm)
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
    sleep 1  # openbox settles before it manages windows
    kill -0 "$wm" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    echo "openbox did not come up: $(cat "$tmp/openbox.log")"
    kill "$wm" 2>/dev/null
done
mkdir -p "$tmp/run" "$3"
chmod 700 "$tmp/run"
XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=xcb WYRAZOGRAM_SHOTS="$3" "$2"
