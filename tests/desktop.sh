#!/usr/bin/env bash
# The real game on a real X server, once under a window manager (openbox)
# and once without one: where its windows open, what its title bar says
# once the caption is emptied, and that SIGTERM ends it at once while a
# modal window holds it (the settings window with a typed folder not yet
# checked, an error message over it, the folder chooser in /proc).
# Usage: desktop.sh GAME_PROGRAM SOURCE_DIR
set -euo pipefail
game_program=$1
src=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tmp/run" "$tmp/pusty"
chmod 700 "$tmp/run"
Xvfb -displayfd 3 -screen 0 1920x1080x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=xcb
# No settings file of the developer's (nor a machine-wide one) reaches the game.
export XDG_CONFIG_HOME=$tmp/config XDG_CONFIG_DIRS=$tmp/xdg
pictures=$(find "$src/data/Zasoby" -maxdepth 1 -name '*.jpg' | wc -l)

# The outer frame's top-left of a window: its inside less the frame's
# left and top extents (none without a window manager).
frame_of() {
    local x y ext l t
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')
    l=0 t=0
    if [ -n "$ext" ]; then
        l=$(echo "$ext" | cut -d, -f1 | tr -d ' ')
        t=$(echo "$ext" | cut -d, -f3 | tr -d ' ')
    fi
    echo "$((x - l)) $((y - t))"
}

# Waits for a visible window whose name matches, prints its id.
window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

game=
start_game() {
    (cd "$src/data" && exec "$game_program") >"$tmp/game.log" 2>&1 &
    game=$!
    main=$(window "^Liczba obrazkow : $pictures\$") || fail "no game window ($1)"
    sleep 0.5  # the frame and the first puzzle settle
}

# Ends the game with SIGTERM; it must go within 5 s, with exit code 0.
term_game() {
    kill -TERM "$game"
    for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$game" 2>/dev/null; then
        kill -KILL "$game"
        fail "SIGTERM did not end the game: $1"
    fi
    local code=0
    wait "$game" || code=$?
    [ "$code" -eq 0 ] || fail "exit code $code after SIGTERM: $1"
}

open_settings() {
    xdotool mousemove --window "$main" 30 10 click 1
    settings=$(window "^Ustawienia\$") || fail "no settings window ($1)"
    # On a loaded machine the first window found may be gone a moment later,
    # and a window manager frames it late: wait for the one that stays framed.
    local now ext
    for _ in $(seq 50); do
        sleep 0.2
        now=$(xdotool search --onlyvisible --name "^Ustawienia\$" 2>/dev/null | tail -n 1)
        ext=$(xprop -id "$now" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
        if [ -n "$now" ] && [ "$now" = "$settings" ] && xwininfo -id "$now" >/dev/null 2>&1 \
            && { [ "$1" = none ] || [ -n "$ext" ]; }; then
            break
        fi
        [ -n "$now" ] && settings=$now
    done
}

# Types a folder into the settings' folder field, leaving it unfinished.
type_folder() {
    xdotool mousemove --window "$settings" 490 255 click 1
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
}

for wm in openbox none; do
    if [ "$wm" = openbox ]; then
        openbox >/dev/null 2>&1 &
        wm_pid=$!
        pids+=($wm_pid)
        sleep 1
    fi

    start_game "$wm"
    [ "$(frame_of "$main")" = "10 10" ] || fail "$wm: main window's frame at $(frame_of "$main"), not 10 10"

    # "@" deals again and empties the caption: the title bar shows nothing,
    # not the program's name.
    read -r mx my < <(frame_of "$main")
    inside_x=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
    inside_y=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
    xdotool mousemove $((inside_x + 1205 + 19)) $((inside_y + 722 + 12 + 21)) click 1
    sleep 0.5
    name=$(xprop -id "$main" _NET_WM_NAME WM_NAME)
    echo "$name" | grep -q '= " "' || fail "$wm: title after the caption is emptied: $name"
    echo "$name" | grep -qi wyrazogram && fail "$wm: the program's name in the title bar: $name"

    # The settings window opens 8 right of and 20 below the main window's frame.
    open_settings "$wm"
    [ "$(frame_of "$settings")" = "$((mx + 8)) $((my + 20))" ] \
        || fail "$wm: settings window's frame at $(frame_of "$settings")"
    # A folder typed, not finished: SIGTERM ends the game, nothing asked.
    type_folder "$tmp/pusty"
    term_game "$wm: settings window with a folder being typed"

    # An error message over the settings window.
    start_game "$wm"
    open_settings "$wm"
    type_folder "$tmp/pusty"
    xdotool key Return
    window "^Błąd\$" >/dev/null || fail "$wm: no error message for an empty folder"
    term_game "$wm: error message open"

    # The folder chooser taken to /proc, whose files may never end: the
    # window never waits on them, and SIGTERM ends the game.
    start_game "$wm"
    open_settings "$wm"
    xdotool mousemove --window "$settings" 612 255 click 1
    window "^Znajdź katalog\$" >/dev/null || fail "$wm: no folder chooser"
    xdotool type --delay 5 "/proc/"
    sleep 2
    term_game "$wm: folder chooser in /proc"

    if [ "$wm" = openbox ]; then
        kill "$wm_pid"
        wait "$wm_pid" 2>/dev/null || true
        sleep 0.5
    fi
done
echo "desktop: windows placed, empty title, SIGTERM ends the game in every state"
