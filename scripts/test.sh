#!/usr/bin/env bash
# Sets up, builds and runs every test (headless): the suite as built for
# play, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, in build-asan/), with a short run of
# each fuzz target. Any sanitizer report fails the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Beside the game's own: a private sound server and its tools, an X server
# and its tools for the real windows, a window manager to frame them, the
# desktop's validators for the installed tree, and clang with its runtimes
# for the sanitizer build and the fuzz targets.
WYRAZOGRAM_EXTRA_PACKAGES="pulseaudio pulseaudio-utils sox xvfb xdotool x11-utils imagemagick xdg-utils openbox
    desktop-file-utils appstream espeak-ng loudgain clang libclang-rt-14-dev" bash "$here/scripts/setup.sh"

cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure

CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DWYRAZOGRAM_SANITIZE=ON >/dev/null
cmake --build "$here/build-asan" -j"$(nproc)"
cd "$here/build-asan"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
