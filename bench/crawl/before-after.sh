#!/usr/bin/env bash
# The same crawl by two builds of tolvane-cli, turn about. Prints each run's wall seconds, the
# median wall and CPU seconds of each build, and checks that both builds sent the very same requests (the sorted
# server logs are equal) and printed the same addresses.
#
#   bench/crawl/before-after.sh OLD_CLI NEW_CLI SITE_DIR [ROUNDS]
#       The generated 5,000-page site from nginx on 127.0.0.1, `site --threads 30`, with every
#       polite-crawling option off. SITE_DIR is made with bench/make_site.py
#       (run-crawl-bench.sh makes BUILD_DIR/bench-data/site-5000).
#   bench/crawl/before-after.sh --paced OLD_CLI NEW_CLI [ROUNDS]
#       The paced crawl of per-host-bench.sh: 200 sites of 10 pages on 127.0.1.1 ...
#       127.0.1.200 (bench/crawl/multi_host_server.py, every response held 100 ms),
#       `list --depth 1 --threads 30 --per-host 1`.
#
# ROUNDS defaults to 5.
set -euo pipefail

die() { echo "before-after.sh: $*" >&2; exit 1; }
paced=0
if [ "${1:-}" = --paced ]; then
    paced=1
    shift
    [ $# -ge 2 ] || die "usage: before-after.sh --paced OLD_CLI NEW_CLI [ROUNDS]"
    old=$1 new=$2 rounds=${3:-5}
else
    [ $# -ge 3 ] || die "usage: before-after.sh OLD_CLI NEW_CLI SITE_DIR [ROUNDS]"
    old=$1 new=$2 site=$3 rounds=${4:-5}
    [ -f "$site/index.html" ] || die "no site in $site"
fi
here=$(cd "$(dirname "$0")" && pwd)
server="$here/serve-site.sh"
[ -x "$old" ] && [ -x "$new" ] || die "both programs must exist"
[ -x /usr/bin/time ] || die "/usr/bin/time is needed for the CPU seconds"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY
export no_proxy=127.0.0.0/8 NO_PROXY=127.0.0.0/8

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-before-after.XXXXXX")
chmod 755 "$work"
mkdir -p "$work/server" "$work/logs"
server_pid=""
cleanup() {
    if [ $paced -eq 1 ]; then
        [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
        [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
    else
        "$server" stop "$work/server" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [ $paced -eq 1 ]; then
    hosts=200
    python3 "$here/multi_host_server.py" --hosts $hosts --pages 10 --hold-ms 100 \
        --log "$work/server.log" >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    waited=0
    while ! grep -q . "$work/server.out"; do
        kill -0 "$server_pid" 2>/dev/null || die "the server did not start: $(cat "$work/server.err")"
        waited=$((waited + 1))
        [ $waited -le 300 ] || die "the server printed no port within 15 s"
        sleep 0.05
    done
    port=$(head -n 1 "$work/server.out")
    for i in $(seq 1 $hosts); do echo "http://127.0.1.$i:$port/"; done >"$work/list.txt"
    # The server's log lines are START END HOST STATUS METHOD TARGET ...; a run's part of the
    # log, once it has stopped growing, becomes STATUS METHOD HOST+TARGET as in nginx's. Runs
    # are timed in a subshell, so the lines cut so far are kept in a file.
    echo 0 >"$work/logged"
    cut_log() {  # FILE
        local lines logged
        logged=$(cat "$work/logged")
        lines=$(wc -l <"$work/server.log")
        while sleep 0.2; [ "$(wc -l <"$work/server.log")" != "$lines" ]; do
            lines=$(wc -l <"$work/server.log")
        done
        tail -n +$((logged + 1)) "$work/server.log" | head -n $((lines - logged)) |
            awk '{ print $4, $5, $3 $6 }' >"$1"
        echo "$lines" >"$work/logged"
    }
    crawl() {  # CLI OUT
        /usr/bin/time -f "%U %S" -o "$2.cpu" "$1" list --depth 1 --threads 30 --per-host 1 --format lines "$work/list.txt" >"$2" \
            2>/dev/null
    }
else
    port=$("$server" start "$site" "$work/server" --access-log)
    "$server" cut-log "$work/server" "$work/logs/startup.log"
    find "$site" -name '*.html' -exec cat {} + >/dev/null
    cut_log() {  # FILE
        "$server" cut-log "$work/server" "$1"
    }
    crawl() {  # CLI OUT
        /usr/bin/time -f "%U %S" -o "$2.cpu" "$1" site --threads 30 --format lines "http://127.0.0.1:$port/" >"$2" 2>/dev/null
    }
fi

run() {  # NAME CLI ROUND
    local start end
    start=$(date +%s.%N)
    crawl "$2" "$work/$1.$3.out"
    end=$(date +%s.%N)
    cut_log "$work/logs/$1.$3.log"
    echo "$end - $start" | bc
}

declare -a before after
# The second run of a round tends to be a little slower: the builds take the first turn in turn.
for ((r = 1; r <= rounds; r++)); do
    if ((r % 2 == 1)); then
        before+=("$(run old "$old" "$r")")
        after+=("$(run new "$new" "$r")")
    else
        after+=("$(run new "$new" "$r")")
        before+=("$(run old "$old" "$r")")
    fi
    echo "round $r: before ${before[-1]} s, after ${after[-1]} s"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mb=$(median "${before[@]}")
ma=$(median "${after[@]}")
echo "median: before $mb s, after $ma s (after / before = $(echo "scale=3; $ma / $mb" | bc))"
# On a machine that is busy with other work the wall time varies more than the CPU time does.
cpu() { for f in "$work"/"$1".*.out.cpu; do awk '{ print $1 + $2 }' "$f"; done; }
cb=$(median $(cpu old))
ca=$(median $(cpu new))
echo "median CPU (user + system): before $cb s, after $ca s (after / before = $(echo "scale=3; $ca / $cb" | bc))"
echo "pages: $(awk '$1 == 200' "$work/logs/new.1.log" | wc -l) fetched by the first run of the new build"

same=0
if cmp -s <(awk '{ print $1, $2, $3 }' "$work/logs/old.1.log" | sort) \
          <(awk '{ print $1, $2, $3 }' "$work/logs/new.1.log" | sort) &&
   cmp -s <(sort "$work/old.1.out") <(sort "$work/new.1.out"); then
    echo "requests and addresses: the same in both builds"
else
    echo "requests or addresses differ between the builds"
    same=1
fi
exit $same
