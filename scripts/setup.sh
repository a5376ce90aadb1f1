#!/usr/bin/env bash
# Installs what building and running the game needs (Debian 12), plus any
# packages named in WYRAZOGRAM_EXTRA_PACKAGES, then configures and builds
# into build/. Safe to run again: it only installs packages that are missing
# and rebuilds what changed. It installs no sound server: the game plays
# through whichever the desktop runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev qt6-charts-dev libqt6sql6-sqlite qt6-qpa-plugins libxcb1-dev x11proto-dev libsndfile1-dev libebur128-dev libsamplerate0-dev
          fonts-liberation fonts-dejavu-core fonts-lato fonts-open-sans fonts-urw-base35
          qt6-translations-l10n sound-theme-freedesktop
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
