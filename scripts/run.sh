#!/usr/bin/env bash
# Sets up, builds and starts the game on the bundled pack in data/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
cd "$here/data"
exec "$here/build/app/wyrazogram"
