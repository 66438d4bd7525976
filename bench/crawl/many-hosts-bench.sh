#!/usr/bin/env bash
# Memory of a list crawl over many hosts: HOSTS sites on their own loopback addresses
# (127.0.1.1, 127.0.1.2, ...; one server process, bench/crawl/multi_host_server.py), one page
# each. tolvane-cli list crawls the list once with --polite (robots.txt, 2 requests per host at
# most, busy retries) and once without, and /usr/bin/time reads each run's peak memory.
#
#   bench/crawl/many-hosts-bench.sh CLI [HOSTS] [ROUNDS]
#
# HOSTS defaults to 5000, ROUNDS to 3; the runs take turns and each figure is the median of its
# rounds. Prints the wall seconds, the peak RSS and the addresses printed of each run, and the
# ratio of the peak RSS with --polite to that without. Exits non-zero when the ratio is over 1.2,
# or when a run did not print one address per host.
set -euo pipefail

die() { echo "many-hosts-bench.sh: $*" >&2; exit 1; }

[ $# -ge 1 ] || die "usage: many-hosts-bench.sh CLI [HOSTS] [ROUNDS]"
cli=$1 hosts=${2:-5000} rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$cli" ] || die "$cli is no program"
[ -x /usr/bin/time ] || die "/usr/bin/time is needed for the peak memory"
threads=30
goal_ratio=1.2

# tolvane-cli talks to the loopback sites directly, never through a proxy from the environment.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY ftp_proxy FTP_PROXY
export no_proxy=127.0.0.0/8 NO_PROXY=127.0.0.0/8

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-many-hosts.XXXXXX")
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 "$here/multi_host_server.py" --hosts "$hosts" --pages 1 --hold-ms 0 \
    --log "$work/server.log" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
waited=0
while ! grep -q . "$work/server.out"; do
    kill -0 "$server_pid" 2>/dev/null || die "the server did not start: $(cat "$work/server.err")"
    waited=$((waited + 1))
    [ $waited -le 1200 ] || die "the server printed no port within 60 s"
    sleep 0.05
done
port=$(head -n 1 "$work/server.out")
python3 - "$hosts" "$port" >"$work/list.txt" <<'PY'
import sys
hosts, port = int(sys.argv[1]), sys.argv[2]
for site in range(1, hosts + 1):
    network, host = divmod(site - 1, 254)
    print(f"http://127.0.{network + 1}.{host + 1}:{port}/")
PY

mb() { echo "scale=1; $1 / 1024" | bc; }

run() {  # NAME ROUND CLI_OPTIONS...
    local name=$1 round=$2
    shift 2
    /usr/bin/time -f "%e %M" -o "$work/$name.$round.time" \
        "$cli" list --depth 1 --threads $threads --format lines "$@" "$work/list.txt" \
        >"$work/$name.$round.out" 2>"$work/$name.$round.err" ||
        die "tolvane-cli $* failed: $(tail -n 3 "$work/$name.$round.err")"
    local addresses
    addresses=$(grep -c '@tolvane-bench\.net$' "$work/$name.$round.out" || true)
    read -r seconds kilobytes <"$work/$name.$round.time"
    echo "round $round, $name: $seconds s, peak RSS $(mb "$kilobytes") MB, $addresses addresses"
    [ "$addresses" -eq "$hosts" ] || die "$name printed $addresses addresses for $hosts hosts"
}

for ((r = 1; r <= rounds; r++)); do
    run plain "$r"
    run polite "$r" --polite
done

median() {  # NAME FIELD (1: seconds, 2: kilobytes)
    cat "$work"/"$1".*.time | awk -v f="$2" '{ print $f }' | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
plain_kb=$(median plain 2)
polite_kb=$(median polite 2)
echo "median without --polite: $(median plain 1) s, peak RSS $(mb "$plain_kb") MB"
echo "median with --polite:    $(median polite 1) s, peak RSS $(mb "$polite_kb") MB"
ratio=$(echo "scale=3; $polite_kb / $plain_kb" | bc)
echo "peak RSS with --polite / without: $ratio (goal: at most $goal_ratio)"
if [ "$(echo "$ratio > $goal_ratio" | bc)" -eq 1 ]; then
    echo "MISSED: the peak memory with --polite is over the goal"
    exit 3
fi
echo "goal met"
