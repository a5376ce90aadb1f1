#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the installed tree:
# the desktop entry and the metainfo validate, the icon and the guide are in
# place, and the menu entry's command, run from an unrelated folder with a
# fresh home, shows the game's window on the bundled pack.
# Usage: installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
id=local.wyrazogram.Wyrazogram
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
share=$tmp/usr/share
# Hints too: two main categories show the game twice in some menus.
for entry in $id local.wyrazogram.Pracownia; do
    said=$(desktop-file-validate "$share/applications/$entry.desktop" 2>&1) && [ -z "$said" ] \
        || { echo "the desktop entry $entry: $said"; exit 1; }
done
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
for f in icons/hicolor/scalable/apps/wyrazogram.svg icons/hicolor/48x48/apps/wyrazogram.png \
         icons/hicolor/scalable/apps/wyrazogram-pracownia.svg icons/hicolor/48x48/apps/wyrazogram-pracownia.png \
         doc/wyrazogram/poradnik.html doc/wyrazogram/plansza.png doc/wyrazogram/pracownia.png wyrazogram/pack/Zasoby/zle.wav; do
    [ -s "$share/$f" ] || { echo "missing: $f"; exit 1; }
done

for program in wyrazogram-pakiet wyrazogram-pracownia; do
    [ -x "$tmp/usr/bin/$program" ] || { echo "missing: $program"; exit 1; }
done
# The sound module, where the program looks for it.
[ -n "$(find "$tmp/usr/lib" -path '*/wyrazogram/wyrazogram-sound.so')" ] || { echo "missing: the sound module"; exit 1; }
"$tmp/usr/bin/wyrazogram-pakiet" sprawdz "$share/wyrazogram/pack" >/dev/null \
    || { echo "the installed pack fails its own check"; exit 1; }

pictures=$(find "$src/data/Zasoby" -maxdepth 1 -name '*.jpg' | wc -l)
command=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")

mkdir -p "$tmp/home" "$tmp/run" "$tmp/elsewhere"
chmod 700 "$tmp/run"
Xvfb -displayfd 3 -screen 0 1920x1080x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=:$(cat "$tmp/display")

cd "$tmp/elsewhere"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME XDG_CONFIG_DIRS="$tmp/xdg" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" PATH="$tmp/usr/bin:$PATH" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb $command >"$tmp/game.log" 2>&1 &
game=$!
pids+=($game)
if ! DISPLAY="$display" timeout 30 xdotool search --sync --name "^Liczba obrazkow : $pictures\$" >/dev/null; then
    echo "no game window on the bundled pack"; cat "$tmp/game.log"; exit 1
fi
work=$tmp/home/.local/share/wyrazogram
[ "$(find "$work/Zasoby" -maxdepth 1 -name '*.jpg' -type l | wc -l)" -eq "$pictures" ] \
    || { echo "the working folder lacks the pack's pictures"; exit 1; }
# The first word (750 ms after the deal) loads the sound module.
for _ in $(seq 50); do grep -q 'wyrazogram-sound.so' "/proc/$game/maps" 2>/dev/null && break; sleep 0.1; done
grep -q 'wyrazogram-sound.so' "/proc/$game/maps" || { echo "the installed game did not load its sound module"; exit 1; }
kill -TERM "$game"
wait "$game"
# Without a usable home (HOME unset, a relative XDG_DATA_HOME) the game
# says so and makes no working folder anywhere.
root_work_before=$([ -e /.local/share/wyrazogram ] && echo yes || echo no)
env -u HOME -u XDG_CONFIG_HOME XDG_CONFIG_DIRS="$tmp/xdg" XDG_DATA_HOME=rel XDG_RUNTIME_DIR="$tmp/run" PATH="$tmp/usr/bin:$PATH" \
    QT_QPA_PLATFORM=offscreen $command >"$tmp/nohome.log" 2>&1 &
nohome=$!
pids+=($nohome)
sleep 1.5
kill -0 "$nohome" 2>/dev/null || { echo "the game without a home ended without its message"; exit 1; }
kill -TERM "$nohome"
wait "$nohome" || { echo "the game without a home did not end cleanly"; exit 1; }
[ ! -e "$tmp/elsewhere/rel" ] || { echo "a relative XDG_DATA_HOME made a folder where the game was started"; exit 1; }
[ "$root_work_before" = yes ] || [ ! -e /.local/share/wyrazogram ] \
    || { echo "the game without a home made /.local/share/wyrazogram"; exit 1; }

# The workshop from its own menu entry, on a home the game never saw: it
# prepares the same working folder and shows its words.
workshop=$(sed -n 's/^Exec=//p' "$share/applications/local.wyrazogram.Pracownia.desktop")
rm -rf "$tmp/home2" && mkdir -p "$tmp/home2"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME XDG_CONFIG_DIRS="$tmp/xdg" HOME="$tmp/home2" XDG_RUNTIME_DIR="$tmp/run" PATH="$tmp/usr/bin:$PATH" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb $workshop >"$tmp/workshop.log" 2>&1 &
shop=$!
pids+=($shop)
if ! DISPLAY="$display" timeout 30 xdotool search --sync --name "pracownia rodzica" >/dev/null; then
    echo "no workshop window"; cat "$tmp/workshop.log"; exit 1
fi
[ "$(find "$tmp/home2/.local/share/wyrazogram/Zasoby" -maxdepth 1 -name '*.jpg' -type l | wc -l)" -eq "$pictures" ] \
    || { echo "the workshop did not prepare the working folder"; exit 1; }
kill -TERM "$shop"
wait "$shop" || { echo "the workshop did not end cleanly"; exit 1; }

echo "installed game: window shown on $pictures pictures, closed cleanly; the workshop too"
