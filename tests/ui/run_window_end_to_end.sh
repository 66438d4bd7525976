#!/bin/sh
# Runs window_end_to_end.py the way an assistive tool meets the window: a session bus with the
# accessibility bus on it, an X server (Xvfb) and the Debian Python with dogtail. HOME is a fresh
# folder, so that the keyring the bus starts for the window never touches the user's.
#   run_window_end_to_end.sh TOLVANE TOLVANE_CLI SITE_FOLDER SERVE_FOLDER_SCRIPT
set -eu
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-e2e-home-XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- sh -c '/usr/libexec/at-spi-bus-launcher --launch-immediately &
    xvfb-run -a /usr/bin/python3 "$0" "$@"' "$here/window_end_to_end.py" "$@"
