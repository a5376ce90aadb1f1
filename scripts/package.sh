#!/usr/bin/env bash
# Sets up, builds and makes the Debian package build/wyrazogram_<version>_<arch>.deb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# dpkg-shlibdeps reads the libraries' packages for the dependencies.
WYRAZOGRAM_EXTRA_PACKAGES="dpkg-dev" bash "$here/scripts/setup.sh"
cd "$here/build"
cpack -G DEB
ls "$here"/build/wyrazogram_*.deb
