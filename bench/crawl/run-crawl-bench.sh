#!/usr/bin/env bash
# Crawl benchmark: tolvane-cli site (10 and 30 threads), wget -r, httrack and a Scrapy spider
# crawl the same generated 5,000-page site from one nginx on 127.0.0.1, one after another.
# For each it prints pages fetched (status 200 in that run's access log), wall seconds,
# pages per second, CPU seconds (user + system of the crawler and its children) per 1,000
# pages, peak RSS, and the addresses found against the site's ground truth.
#
#   bench/crawl/run-crawl-bench.sh BUILD_DIR
#
# Next the same site comes from a server that paces every response at 80 KB/s (about 100 ms
# for a page, as from a distant server; bench/crawl/paced_server.py): tolvane-cli at 30 threads
# and Scrapy at 30 requests, each against the ceiling of 30 downloads at a time (the sum of the
# response times of the distinct addresses it fetched, divided by 30).
#
# Then tolvane-cli crawls a 100,000-page site at 30 threads, for its peak RSS (goal: under
# 300 MB) and pages per second; TOLVANE_BENCH_BIG=0 leaves that out (the site takes about
# 0.9 GB). The sites are generated on first use into BUILD_DIR/bench-data (never committed).
# Needs the packages of scripts/packages-bench.txt.
set -euo pipefail

die() { echo "run-crawl-bench.sh: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: run-crawl-bench.sh BUILD_DIR"
build=$(cd "$1" 2>/dev/null && pwd) || die "no such build directory: $1"
here=$(cd "$(dirname "$0")" && pwd)
make_site="$here/../make_site.py"
cli="$build/src/app/tolvane-cli"
server="$here/serve-site.sh"
rss_goal_mb=300

[ -f "$make_site" ] || die "site generator not found: $make_site"
[ -x "$cli" ] || die "$cli not found; build the tree first"
for tool in nginx wget httrack; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] \
        || die "$tool not found; run scripts/install-deps.sh packages-bench.txt"
done
[ -x /usr/bin/time ] || die "/usr/bin/time not found; run scripts/install-deps.sh packages-bench.txt"
# Debian's Scrapy lives in the system Python, whatever python3 comes first on PATH.
/usr/bin/python3 -c 'import scrapy' 2>/dev/null \
    || die "Scrapy not importable by /usr/bin/python3; run scripts/install-deps.sh packages-bench.txt"

# Every crawler talks to 127.0.0.1 directly, never through a proxy from the environment.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-crawl-bench.XXXXXX")
chmod 755 "$work"
cleanup() {
    "$server" stop "$work/server" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

generate_site() {  # PAGES DIR
    if [ ! -f "$2/ground-truth.txt" ]; then
        echo "Generating $2 ($1 pages) ..."
        rm -rf "$2.tmp"
        python3 "$make_site" "$2.tmp" --pages "$1"
        rm -rf "$2"
        mv "$2.tmp" "$2"
    fi
}

port=""
start_server() {  # SITE_DIR
    "$server" stop "$work/server"
    rm -rf "$work/server"
    mkdir -p "$work/server" "$work/logs"
    port=$("$server" start "$1" "$work/server" --access-log)
    "$server" cut-log "$work/server" "$work/logs/startup.log"
    # Every crawler reads the pages from the page cache.
    find "$1" -name '*.html' -exec cat {} + >/dev/null
}

tolvane_has_site() {
    local out
    out=$("$cli" site --help 2>&1 || true)
    ! grep -q "unknown command" <<<"$out"
}

failed=0
rows=()
last_rss_kb=""
# Runs one crawler under /usr/bin/time and adds its row to the table.
#   measure NAME ADDRESSES OK_EXIT_CODES COMMAND...
# ADDRESSES names the file where the crawler writes its addresses, one per line: "stdout"
# for its standard output, "-" when it reports none.
measure() {
    local name=$1 addresses=$2 ok_codes=$3 rc=0
    shift 3
    local tag=${name//[^a-zA-Z0-9]/_}
    echo "Crawling with $name ..." >&2
    /usr/bin/time -o "$work/$tag.time" -f '%e %U %S %M' "$@" \
        >"$work/$tag.stdout" 2>"$work/$tag.stderr" || rc=$?
    "$server" cut-log "$work/server" "$work/logs/$tag.log"
    if ! grep -qw -- "$rc" <<<"$ok_codes"; then
        echo "$name failed with exit code $rc; the end of its error output:" >&2
        tail -n 5 "$work/$tag.stderr" >&2
        rows+=("| $name | failed (exit $rc) | | | | | | | |")
        failed=1
        return 0
    fi
    local found="—"
    [ "$addresses" = stdout ] && addresses=$work/$tag.stdout
    if [ "$addresses" != "-" ]; then
        found=$(compare_addresses "$addresses")
    fi
    last_rss_kb=$(tail -n 1 "$work/$tag.time" | awk '{ print $4 }')
    rows+=("$(tail -n 1 "$work/$tag.time" | awk -v name="$name" -v found="$found" \
        -v pages="$(awk '$1 == 200' "$work/logs/$tag.log" | wc -l)" \
        -v distinct="$(awk '$1 == 200 { print $3 }' "$work/logs/$tag.log" | sort -u | wc -l)" \
        -v requests="$(wc -l <"$work/logs/$tag.log")" '{
            wall = $1; cpu = $2 + $3; rss = $4 / 1024
            rate = wall > 0 ? pages / wall : 0
            per1000 = pages > 0 ? cpu * 1000 / pages : 0
            printf "| %s | %d | %d | %d | %.2f | %.0f | %.2f | %.0f | %s |", \
                name, pages, distinct, requests, wall, rate, per1000, rss, found
        }')")
}

# Prints "FOUND / EXPECTED" for an address file (one address per line, LF or CR LF) against the
# site's ground truth, with the numbers missing and extra when the two sets differ.
compare_addresses() {
    local truth=$site/ground-truth.txt found expected missing extra
    found=$(grep -c . "$1" || true)
    expected=$(grep -c . "$truth")
    missing=$(comm -13 <(tr -d '\r' <"$1" | tr '[:upper:]' '[:lower:]' | sort -u) <(sort -u "$truth") | grep -c . || true)
    extra=$(comm -23 <(tr -d '\r' <"$1" | tr '[:upper:]' '[:lower:]' | sort -u) <(sort -u "$truth") | grep -c . || true)
    if [ "$missing" -eq 0 ] && [ "$extra" -eq 0 ]; then
        echo "$found / $expected"
    else
        echo "$found / $expected ($missing missing, $extra not expected)"
    fi
}

print_table() {
    echo "| crawler | pages | distinct pages | requests | seconds | pages/s | CPU s per 1,000 pages | peak RSS MB | addresses found / expected |"
    echo "|---|--:|--:|--:|--:|--:|--:|--:|---|"
    printf '%s\n' "${rows[@]}"
}

site="$build/bench-data/site-5000"
generate_site 5000 "$site"
start_server "$site"
url="http://127.0.0.1:$port/index.html"
echo "Serving $site at $url" >&2

if tolvane_has_site; then
    for threads in 10 30; do
        measure "tolvane-cli site, $threads threads" stdout 0 \
            "$cli" site "$url" --threads "$threads" --format lines
    done
else
    echo "Skipping tolvane-cli: this build has no 'site' command ($cli site --help says \"unknown command\")." >&2
    rows+=("| tolvane-cli site | skipped: no 'site' command in this build | | | | | | | |")
fi

# wget has one connection; it exits with 8 when the server answered some request with an
# error, which the site's missing pages do.
mkdir "$work/wget"
measure "wget -r (1 connection)" - "0 8" \
    wget -r -np -l inf -q -e robots=off --no-proxy -P "$work/wget" "$url"
rm -rf "$work/wget"

# httrack stays on the start address by default (-a) and never follows the external links.
# Its built-in limits would cut -c30 down to 8 connections (-%! lifts them), it paces new
# connections and the transfer rate (-%c1000 and -A1000000000 lift that), and its default
# delayed type check (-%N2) makes it wait about a second per page here (-%N0 turns it off).
mkdir "$work/httrack"
measure "httrack -c30" - 0 \
    httrack "$url" -O "$work/httrack" -c30 -%! -%c1000 -A1000000000 -%N0 -s0 -q -Q
rm -rf "$work/httrack"

measure "Scrapy, 30 requests" "$work/scrapy.txt" 0 \
    /usr/bin/python3 "$here/scrapy_spider.py" "$url" "$work/scrapy.txt"

echo
echo "Crawl of the 5,000-page site. pages: responses with status 200 in the server's log;"
echo "distinct pages: different addresses among them; requests: every response."
print_table

# The paced run. Every crawler starts on a fresh server and log.
paced_rate=80000
paced_rows=()
measure_paced() {  # NAME COMMAND... (an argument @URL@ stands for the start address)
    local name=$1 tag paced_port arg
    shift
    tag=${name//[^a-zA-Z0-9]/_}
    : >"$work/paced.log"
    "$here/paced_server.py" "$site" "$paced_rate" "$work/paced.log" >"$work/paced.port" &
    local pid=$!
    for _ in $(seq 50); do [ -s "$work/paced.port" ] && break; sleep 0.1; done
    paced_port=$(<"$work/paced.port")
    local command=()
    for arg in "$@"; do
        command+=("${arg/@URL@/http://127.0.0.1:$paced_port/index.html}")
    done
    echo "Crawling with $name (paced) ..." >&2
    /usr/bin/time -o "$work/$tag.paced.time" -f '%e' "${command[@]}" \
        >/dev/null 2>"$work/$tag.paced.stderr" || true
    sleep 0.5
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    paced_rows+=("$(awk -v name="$name" -v rate="$paced_rate" -v wall="$(tail -n 1 "$work/$tag.paced.time")" '
        { if (!seen[$3]++) { busy += ($4 + 70) / rate; if ($1 == 200) distinct++ } }
        END {
            ceiling = busy > 0 ? distinct / (busy / 30) : 0
            speed = wall > 0 ? distinct / wall : 0
            share = ceiling > 0 ? 100 * speed / ceiling : 0
            printf "| %s | %d | %.2f | %.0f | %.0f | %.0f%% |", name, distinct, wall, speed, ceiling, share
        }' "$work/paced.log")")
}
if tolvane_has_site; then
    measure_paced "tolvane-cli site, 30 threads" "$cli" site --threads 30 --format lines @URL@
fi
measure_paced "Scrapy, 30 requests" /usr/bin/python3 "$here/scrapy_spider.py" @URL@ \
    "$work/scrapy-paced.txt"
echo
echo "The same site paced at 80 KB/s per response. ceiling: distinct pages per second that 30"
echo "downloads at a time would reach with no pause between two requests."
echo "| crawler | distinct pages | seconds | pages/s | ceiling pages/s | of the ceiling |"
echo "|---|--:|--:|--:|--:|--:|"
printf '%s\n' "${paced_rows[@]}"

if [ "${TOLVANE_BENCH_BIG:-1}" != 0 ]; then
    echo
    if tolvane_has_site; then
        site="$build/bench-data/site-100000"
        generate_site 100000 "$site"
        start_server "$site"
        url="http://127.0.0.1:$port/index.html"
        rows=()
        last_rss_kb=""
        measure "tolvane-cli site, 30 threads, 100,000 pages" stdout 0 \
            "$cli" site "$url" --threads 30 --format lines
        echo "Crawl of the 100,000-page site (goal: peak RSS under $rss_goal_mb MB)"
        print_table
        if [ -n "$last_rss_kb" ]; then
            if [ "$last_rss_kb" -lt $((rss_goal_mb * 1024)) ]; then
                echo "Peak RSS $((last_rss_kb / 1024)) MB: under the goal of $rss_goal_mb MB."
            else
                echo "Peak RSS $((last_rss_kb / 1024)) MB: OVER the goal of $rss_goal_mb MB."
                failed=1
            fi
        fi
    else
        echo "Skipping the 100,000-page crawl: this build has no tolvane-cli 'site' command."
    fi
fi

exit "$failed"
