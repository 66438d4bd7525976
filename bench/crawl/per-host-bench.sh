#!/usr/bin/env bash
# Per-host dispatcher benchmark: 200 sites on 127.0.1.1 ... 127.0.1.200 (one server process,
# bench/crawl/multi_host_server.py), 10 pages each, every response held 100 ms. tolvane-cli list
# crawls the 200 home pages and the pages they link to with 30 threads, first with --per-host 1,
# then without it for comparison.
#
#   bench/crawl/per-host-bench.sh BUILD_DIR
#
# For each crawl it prints the wall time from the start of the process to its exit, the requests
# and the distinct pages the server answered, the addresses printed, the most requests the
# server had in flight to one host and to all of them, and how busy the 30 slots were while
# requests were in flight. The ceiling is 2,000 pages x 0.1 s / 30 = 6.7 s.
#
# Exits non-zero when the paced crawl misses its goal: at most 7.4 s (90% of the ceiling's
# speed), never two requests at once to one host, and all 2,000 pages fetched; or when the
# unpaced crawl does not fetch the 2,000 pages. With TOLVANE_BENCH_LOGS=DIR the server's logs
# (multi_host_server.py describes their lines) and tolvane-cli's output are kept in DIR.
set -euo pipefail

die() { echo "per-host-bench.sh: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: per-host-bench.sh BUILD_DIR"
build=$(cd "$1" 2>/dev/null && pwd) || die "no such build directory: $1"
here=$(cd "$(dirname "$0")" && pwd)
cli="$build/src/app/tolvane-cli"
[ -x "$cli" ] || die "$cli not found; build the tree first"

hosts=200
pages=10
hold_ms=100
threads=30
# Depth 1: the home pages are at depth 0, the pages they link to at depth 1.
depth=1
goal_s=7.4
ceiling_s=$(awk -v h=$hosts -v p=$pages -v ms=$hold_ms -v t=$threads \
    'BEGIN { printf "%.2f", h * p * ms / 1000 / t }')

# tolvane-cli talks to the loopback sites directly, never through a proxy from the environment.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY
export no_proxy=127.0.0.0/8 NO_PROXY=127.0.0.0/8

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-per-host-bench.XXXXXX")
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port=""
start_server() {  # ACCESS_LOG
    stop_server
    : >"$work/server.out"
    python3 "$here/multi_host_server.py" --hosts $hosts --pages $pages --hold-ms $hold_ms \
        --log "$1" >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    local waited=0
    while ! grep -q . "$work/server.out"; do
        if ! kill -0 "$server_pid" 2>/dev/null; then
            wait "$server_pid" 2>/dev/null || true
            server_pid=""
            die "the server did not start: $(cat "$work/server.err")"
        fi
        waited=$((waited + 1))
        [ $waited -le 300 ] || die "the server printed no port within 15 s"
        sleep 0.05
    done
    port=$(head -n 1 "$work/server.out")
    [[ "$port" =~ ^[0-9]+$ ]] || die "the server printed no port but: $port"
}

failed=0
# Runs one crawl against a fresh server and prints its figures.
#   crawl NAME GOAL_SECONDS|- CLI_OPTIONS...
crawl() {
    local name=$1 goal=$2 rc=0 start end
    shift 2
    local log="$work/$name.log"
    start_server "$log"
    : >"$work/list.txt"
    for i in $(seq 1 $hosts); do echo "http://127.0.1.$i:$port/" >>"$work/list.txt"; done
    start=$EPOCHREALTIME
    "$cli" list --depth $depth --threads $threads --format lines "$@" "$work/list.txt" \
        >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    end=$EPOCHREALTIME
    # Stopped, the server has written the line of every response it sent.
    stop_server
    if [ -n "${TOLVANE_BENCH_LOGS:-}" ]; then
        mkdir -p "$TOLVANE_BENCH_LOGS"
        cp "$log" "$work/$name.out" "$work/$name.err" "$TOLVANE_BENCH_LOGS/"
        echo "$start $end" >"$TOLVANE_BENCH_LOGS/$name.times"
    fi
    echo "== tolvane-cli list --depth $depth --threads $threads $* LIST ($hosts sites) =="
    if [ $rc -ne 0 ]; then
        echo "tolvane-cli failed with exit code $rc; the end of its error output:"
        tail -n 5 "$work/$name.err"
        failed=1
        return 0
    fi
    local addresses
    addresses=$(grep -c '@tolvane-bench\.net$' "$work/$name.out" || true)
    awk -v start="$start" -v end="$end" -v threads=$threads -v goal="$goal" \
        -v ceiling="$ceiling_s" -v expected=$((hosts * pages)) -v addresses="$addresses" '
        {
            requests++
            if ($4 == 200) distinct[$3 $6] = 1
            if ($7 > hostMax) hostMax = $7
            if ($8 > allMax) allMax = $8
            busy += $2 - $1
            if (first == "" || $1 < first) first = $1
            if ($2 > last) last = $2
        }
        END {
            wall = end - start
            pagesFetched = length(distinct)
            printf "wall time, start to exit:      %.2f s (ceiling %.2f s", wall, ceiling
            if (goal != "-") printf ", goal %.2f s", goal
            printf ")\n"
            printf "requests answered:             %d\n", requests
            printf "distinct pages fetched:        %d (of %d)\n", pagesFetched, expected
            printf "addresses printed:             %d\n", addresses
            printf "most in flight to one host:    %d\n", hostMax
            printf "most in flight to all hosts:   %d (threads: %d)\n", allMax, threads
            if (requests > 0) {
                printf "first request after start:     %.2f s\n", first - start
                printf "exit after last response:      %.2f s\n", end - last
                printf "slots busy, first to last:     %.0f%% of %d x %.2f s\n", \
                    100 * busy / (threads * (last - first)), threads, last - first
            }
            missed = ""
            if (pagesFetched != expected) missed = missed "; not every page was fetched"
            if (goal != "-" && wall > goal) missed = missed "; the wall time is over the goal"
            if (goal != "-" && hostMax != 1) missed = missed "; a host had two requests at once"
            if (missed != "") {
                print "MISSED: " substr(missed, 3)
                exit 3
            }
            if (goal != "-") print "goal met"
        }' "$log" || failed=1
    echo
}

crawl per-host "$goal_s" --per-host 1
crawl unpaced -
exit $failed
