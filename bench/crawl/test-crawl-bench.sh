#!/usr/bin/env bash
# Checks the crawl benchmark's own parts on a small generated site: the nginx server script
# (as the current user and, when run as root, also as the unprivileged user "nobody") and the
# Scrapy spider. Prints one line per check and exits non-zero if any fails.
#   bench/crawl/test-crawl-bench.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
server="$here/serve-site.sh"
make_site="$here/../make_site.py"
pages=40

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-crawl-test.XXXXXX")
chmod 755 "$work"
runs=()
cleanup() {
    local run
    for run in "${runs[@]}"; do "$server" stop "$run" || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
check() {  # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok:     $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

status_of() {  # PORT PATH -> HTTP status, without any proxy
    python3 - "$@" <<'EOF'
import sys, urllib.error, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
try:
    with opener.open(f"http://127.0.0.1:{sys.argv[1]}{sys.argv[2]}", timeout=5) as r:
        print(r.status)
except urllib.error.HTTPError as e:
    print(e.code)
EOF
}

python3 "$make_site" "$work/site" --pages "$pages" --kb 2
chmod -R a+rX "$work/site"

# Runs the server checks as the current user, or with "as" as another one.
server_checks() {  # LABEL [COMMAND PREFIX...]
    local label=$1 run port pid
    shift
    run=$work/run-$label
    mkdir "$run"
    chmod 777 "$run"
    runs+=("$run")
    port=$("$@" "$server" start "$work/site" "$run" --access-log)
    pid=$(<"$run/nginx.pid")
    check "$label: port is a number" grep -qxE '[0-9]+' <<<"$port"
    check "$label: nginx runs as the caller" \
        [ "$(ps -o user= -p "$pid")" = "$("$@" id -un)" ]
    check "$label: listens on 127.0.0.1 only" \
        [ "$(ss -Hltn "sport = :$port" | awk '{print $4}')" = "127.0.0.1:$port" ]
    check "$label: configuration names no system path" \
        bash -c '! grep -nE "/etc/|/var/|/usr/" "$1"' _ "$run/nginx.conf"
    check "$label: a page is served" [ "$(status_of "$port" /p/7.html)" = 200 ]
    check "$label: a missing page is 404" [ "$(status_of "$port" /p/$pages.html)" = 404 ]
    "$@" "$server" cut-log "$run" "$run/first.log"
    status_of "$port" /p/1.html >/dev/null
    status_of "$port" /img/1.jpg >/dev/null
    "$@" "$server" cut-log "$run" "$run/second.log"
    check "$label: the first log holds the requests before the cut" \
        grep -q '^200 GET /p/7.html ' "$run/first.log"
    check "$label: the second log holds exactly the requests after it" \
        [ "$(awk '{print $1, $2, $3}' "$run/second.log")" = $'200 GET /p/1.html\n404 GET /img/1.jpg' ]
    check "$label: a second start in the same directory is refused" \
        bash -c '! "$@" 2>/dev/null' _ "$@" "$server" start "$work/site" "$run"
    "$@" "$server" stop "$run"
    check "$label: stop ends nginx" bash -c '! kill -0 "$1" 2>/dev/null' _ "$pid"
    check "$label: nothing listens on the port any more" \
        [ -z "$(ss -Hltn "sport = :$port")" ]
}

server_checks "$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
    server_checks nobody setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env HOME="$work" TMPDIR="$work"
fi

# Without --access-log nothing is logged.
mkdir "$work/quiet"
runs+=("$work/quiet")
port=$("$server" start "$work/site" "$work/quiet")
status_of "$port" /index.html >/dev/null
check "without --access-log no access log is written" \
    [ ! -s "$work/quiet/logs/access.log" ]
"$server" stop "$work/quiet"

check "start fails clearly on a directory without index.html" \
    bash -c '"$1" start "$2" "$3" 2>&1 | grep -q "has no index.html"' _ "$server" "$work" "$work/quiet"

# "run" serves until stopped by a signal, then stops nginx and removes its run directory.
TMPDIR=$work/tmp-run
mkdir "$TMPDIR"
TMPDIR=$TMPDIR "$server" run "$work/site" >"$work/run.out" 2>&1 &
runner=$!
for _ in $(seq 50); do grep -q '^Serving' "$work/run.out" && break; sleep 0.1; done
port=$(sed -n 's|^Serving .*127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/run.out")
check "run: serves the site" [ "$(status_of "$port" /index.html)" = 200 ]
run_pid=$(cat "$TMPDIR"/tolvane-nginx.*/nginx.pid)
kill -TERM "$runner"
wait "$runner" || true
check "run: nginx is stopped after SIGTERM" bash -c '! kill -0 "$1" 2>/dev/null' _ "$run_pid"
check "run: its run directory is removed" [ -z "$(ls -A "$TMPDIR")" ]

# The Scrapy spider finds every expected address and fetches each page once.
if /usr/bin/python3 -c 'import scrapy' 2>/dev/null; then
    mkdir "$work/scrapy"
    runs+=("$work/scrapy")
    port=$("$server" start "$work/site" "$work/scrapy" --access-log)
    "$server" cut-log "$work/scrapy" "$work/scrapy/startup.log"
    /usr/bin/python3 "$here/scrapy_spider.py" "http://127.0.0.1:$port/index.html" "$work/found.txt"
    "$server" cut-log "$work/scrapy" "$work/scrapy/crawl.log"
    check "scrapy: every expected address is found" \
        [ -z "$(comm -13 <(sort -u "$work/found.txt") <(sort -u "$work/site/ground-truth.txt"))" ]
    check "scrapy: each page is fetched once" \
        [ "$(awk '$1 == 200 {print $3}' "$work/scrapy/crawl.log" | sort | uniq -d | wc -l)" = 0 ]
    check "scrapy: all $((pages + 1)) pages are fetched" \
        [ "$(awk '$1 == 200' "$work/scrapy/crawl.log" | wc -l)" = $((pages + 1)) ]
    "$server" stop "$work/scrapy"
else
    echo "FAILED: Scrapy is not importable by /usr/bin/python3 (package python3-scrapy)"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "All checks passed." || echo "$failures check(s) failed."
exit "$failures"
