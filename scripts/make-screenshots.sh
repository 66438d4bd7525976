#!/bin/sh
# Takes the pictures of the window that the user guide (docs/user-guide.md) and the help topics
# show, on a private Xvfb display with the desktop's fonts: whole into docs/screenshots/, two
# thirds as wide into data/help/images/.
#   scripts/make-screenshots.sh [BUILD-FOLDER]     (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target window_screenshots
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The window keeps its settings in HOME; a fresh one shows every field at its default.
HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$build/tests/ui/window_screenshots" docs/screenshots data/help/images
