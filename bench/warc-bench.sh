#!/usr/bin/env bash
# tolvane-cli warc against `zcat FILE > /dev/null` on the web archive that `wget --warc-file`
# writes for the generated 5,000-page site (one gzip member per record). Decompression is the
# floor: the goal is that reading every page of the archive takes no longer than zcat takes to
# decompress it, and that the peak resident set stays under 64 MB. The same archive gzipped
# once as a whole (zlib's streaming path) and uncompressed is measured too, for the record.
# Best wall time of N runs (default 5) each.
#   bench/warc-bench.sh BUILD_DIR [N]
# The site and the archive are made on first use into BUILD_DIR/bench-data (never committed).
# Needs wget and /usr/bin/time (scripts/packages-bench.txt).
set -euo pipefail

die() { echo "warc-bench.sh: $*" >&2; exit 1; }

[ $# -ge 1 ] || die "usage: warc-bench.sh BUILD_DIR [RUNS]"
build=$(cd "$1" 2>/dev/null && pwd) || die "no such build directory: $1"
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
make_site="$here/make_site.py"
server_script="$here/../tests/app/serve_folder.py"
cli="$build/src/app/tolvane-cli"
data="$build/bench-data"
site="$data/site-5000"
archive="$data/site-5000.warc.gz"
rss_goal_kb=$((64 * 1024))

[ -x "$cli" ] || die "$cli not found; build the tree first"
command -v wget >/dev/null || die "wget not found; run scripts/install-deps.sh packages-bench.txt"
[ -x /usr/bin/time ] || die "/usr/bin/time not found; run scripts/install-deps.sh packages-bench.txt"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-warc-bench.XXXXXX")
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$data"
if [ ! -f "$site/ground-truth.txt" ]; then
    echo "Generating $site ..."
    rm -rf "$site.tmp"
    python3 "$make_site" "$site.tmp" --pages 5000 >/dev/null
    rm -rf "$site"
    mv "$site.tmp" "$site"
fi
if [ ! -f "$archive" ]; then
    echo "Archiving the site with wget --warc-file ..."
    python3 "$server_script" "$site" >"$work/port" &
    server_pid=$!
    for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
    port=$(head -n 1 "$work/port")
    # wget names the file after the prefix given, adding .warc.gz.
    (cd "$work" && wget -q -r -l inf --no-verbose --warc-file=site --no-warc-keep-log \
        -P mirror "http://127.0.0.1:$port/") || true
    kill "$server_pid"
    server_pid=""
    [ -s "$work/site.warc.gz" ] || die "wget wrote no archive"
    mv "$work/site.warc.gz" "$archive"
fi
zcat "$archive" >"$work/site.warc"
gzip -c "$work/site.warc" >"$work/site-whole.warc.gz"

# best_of COMMAND...: the best wall seconds and the largest peak RSS (KB) of $runs runs.
best_of() {
    local best="" rss=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>"$work/stderr" ||
            die "$* failed: $(tail -n 3 "$work/stderr")"
        read -r wall kb <"$work/time"
        if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$wall
        fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    echo "$best $rss"
}

read -r zcat_s _ < <(best_of sh -c "zcat '$archive' > /dev/null")
read -r warc_s warc_kb < <(best_of "$cli" warc --format lines "$archive")
read -r whole_s whole_kb < <(best_of "$cli" warc --format lines "$work/site-whole.warc.gz")
read -r plain_s plain_kb < <(best_of "$cli" warc --format lines "$work/site.warc")
read -r zcat_whole_s _ < <(best_of sh -c "zcat '$work/site-whole.warc.gz' > /dev/null")

"$cli" warc --format lines "$archive" | tr 'A-Z' 'a-z' | sort -u >"$work/found"
tr 'A-Z' 'a-z' <"$site/ground-truth.txt" | sort -u >"$work/truth"
found=$(comm -12 "$work/found" "$work/truth" | wc -l)
extra=$(comm -23 "$work/found" "$work/truth" | wc -l)

printf 'archive: %s (%.1f MB gzipped, %.1f MB of WARC records)\n' "$archive" \
    "$(stat -c %s "$archive" | awk '{ print $1 / 1e6 }')" \
    "$(stat -c %s "$work/site.warc" | awk '{ print $1 / 1e6 }')"
printf '| input | zcat > /dev/null (s) | tolvane-cli warc (s) | peak RSS (MB) |\n'
printf '| --- | --- | --- | --- |\n'
printf '| gzip member per record (wget) | %s | %s | %.1f |\n' "$zcat_s" "$warc_s" \
    "$(awk -v k="$warc_kb" 'BEGIN { print k / 1024 }')"
printf '| gzipped once as a whole | %s | %s | %.1f |\n' "$zcat_whole_s" "$whole_s" \
    "$(awk -v k="$whole_kb" 'BEGIN { print k / 1024 }')"
printf '| not compressed | — | %s | %.1f |\n' "$plain_s" \
    "$(awk -v k="$plain_kb" 'BEGIN { print k / 1024 }')"
echo "addresses: $found of $(wc -l <"$work/truth") in the site's ground truth, $extra others"

ok=1
awk -v w="$warc_s" -v z="$zcat_s" 'BEGIN { exit !(w <= z) }' ||
    { echo "goal missed: tolvane-cli warc took longer than zcat"; ok=0; }
for kb in "$warc_kb" "$whole_kb" "$plain_kb"; do
    [ "$kb" -lt "$rss_goal_kb" ] || { echo "goal missed: a peak resident set reached 64 MB"; ok=0; }
done
[ "$ok" = 1 ]
