#!/usr/bin/env bash
# Renders the logo (icons/wyrazogram.svg) into the PNGs kept beside it: the
# about window's 150 x 150 logo and the desktop icon's sizes. Needs
# rsvg-convert (librsvg2-bin); run it again after changing the drawing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../icons"
rsvg-convert -w 150 -h 150 wyrazogram.svg -o logo.png
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" wyrazogram.svg -o "wyrazogram-$size.png"
done
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" wyrazogram-pracownia.svg -o "wyrazogram-pracownia-$size.png"
done
