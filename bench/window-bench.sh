#!/usr/bin/env bash
# The main window's benchmarks, on a Release build with the window (TOLVANE_GUI=ON):
#   1. the 5,000-page site from nginx on 127.0.0.1 crawled through the window at 30 threads,
#      with the longest gap between two ticks of a 10 ms timer (goal: under 100 ms);
#   2. a header click on each column of 100,000 rows (goal: under 0.5 s each);
#   3. the time from starting `tolvane` to its first painted frame under Xvfb (goal: under 1 s),
#      without a session bus and with an unlocked keyring on a bus of its own.
# 1 and 2 run on Qt's offscreen platform, 3 on an X display of its own (Xvfb).
#
#   bench/window-bench.sh BUILD_DIR
#
# The site is generated on first use into BUILD_DIR/bench-data (never committed). Needs the
# packages of scripts/packages-bench.txt. Exits with 1 when a figure misses its goal.
set -euo pipefail

die() { echo "window-bench.sh: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: window-bench.sh BUILD_DIR"
build=$(cd "$1" 2>/dev/null && pwd) || die "no such build directory: $1"
here=$(cd "$(dirname "$0")" && pwd)
make_site="$here/make_site.py"
bench="$build/bench/window_bench"
program="$build/src/app/tolvane"
server="$here/crawl/serve-site.sh"

[ -f "$make_site" ] || die "site generator not found: $make_site"
[ -x "$bench" ] || die "$bench not found; build the tree with TOLVANE_BENCH=ON and TOLVANE_GUI=ON"
[ -x "$program" ] || die "$program not found; build the tree with TOLVANE_GUI=ON"
for tool in Xvfb dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || die "$tool not found; run scripts/install-deps.sh packages-bench.txt"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null \
    || die "python3-xlib not importable by /usr/bin/python3; run scripts/install-deps.sh packages-bench.txt"

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-window-bench.XXXXXX")
chmod 755 "$work"
cleanup() {
    "$server" stop "$work/server" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

site="$build/bench-data/site-5000"
if [ ! -f "$site/ground-truth.txt" ]; then
    echo "Generating $site (5000 pages) ..."
    rm -rf "$site.tmp"
    python3 "$make_site" "$site.tmp" --pages 5000
    rm -rf "$site"
    mv "$site.tmp" "$site"
fi
mkdir -p "$work/server"
port=$("$server" start "$site" "$work/server")
find "$site" -name '*.html' -exec cat {} + >/dev/null

failed=0
echo "-- The 5,000-page site crawled through the window at 30 threads (offscreen) --"
QT_QPA_PLATFORM=offscreen "$bench" crawl "http://127.0.0.1:$port/index.html" 30 || failed=1
echo "The site holds $(grep -c . "$site/ground-truth.txt") addresses."
"$server" stop "$work/server"

echo
echo "-- A header click on each column of 100,000 rows (offscreen) --"
QT_QPA_PLATFORM=offscreen "$bench" sort 100000 || failed=1

first_frame=(/usr/bin/python3 "$here/first_frame.py" "$program" 5)
echo
echo "-- From starting tolvane to its first painted frame (Xvfb, no session bus), 5 runs --"
env -u DBUS_SESSION_BUS_ADDRESS "${first_frame[@]}" || failed=1

# As on a desktop: the passwords are read from an unlocked keyring (gnome-keyring on a session
# bus of its own, its files in the work folder).
echo
echo "-- The same with a session bus and an unlocked keyring, 5 runs --"
mkdir "$work/keyring"
dbus-run-session -- sh -c 'export HOME="$0" XDG_DATA_HOME="$0" &&
    printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
    "$work/keyring" "${first_frame[@]}" || failed=1

exit "$failed"
