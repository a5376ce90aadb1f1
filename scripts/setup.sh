#!/usr/bin/env bash
# Installs what the build, the game and the tests need (Debian 12), then
# configures and builds into build/. Safe to run again: it only installs
# packages that are missing and rebuilds what changed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libsndfile1-dev
          fonts-liberation fonts-dejavu-core fonts-lato fonts-open-sans fonts-urw-base35
          qt6-translations-l10n
          sound-theme-freedesktop
          pulseaudio pulseaudio-utils sox xvfb xdotool x11-utils imagemagick xdg-utils
          ${WYRAZOGRAM_EXTRA_PACKAGES:-})

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)"
