#!/usr/bin/env bash
# Writes the bundled pack's list of files, pakiet-gry.txt, into the pack's
# folder: the parents' workshop finds the pack's own words by it wherever
# the folder lies (the sources' data/, a copy of it), and only hides them.
#
#   bash tools/mark-pack.sh [PACK]       # data/ by default
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pack="${1:-$here/data}"
list="$pack/pakiet-gry.txt"
{
    echo "# Wyrazogram: pliki pakietu dołączonego do gry. Pracownia rodzica tylko je ukrywa,"
    echo "# nigdy nie usuwa ani nie zmienia im nazw. Plik pisze tools/mark-pack.sh."
    (cd "$pack" && find Zasoby Sylaby Sylabizacja -maxdepth 1 -type f | LC_ALL=C sort)
} > "$list.tmp"
mv "$list.tmp" "$list"
echo "$list: $(grep -vc '^#' "$list") files"
