#!/usr/bin/env bash
# The same crawl by two builds of tolvane-cli, turn about: the generated 5,000-page site from
# nginx on 127.0.0.1, `site --threads 30`, with every polite-crawling option off. Prints each
# run's wall seconds and the median of each build, and checks that both builds sent the very
# same requests (the sorted access logs are equal) and printed the same addresses.
#
#   bench/crawl/before-after.sh OLD_CLI NEW_CLI SITE_DIR [ROUNDS]
#
# SITE_DIR is made with bench/make_site.py (run-crawl-bench.sh makes
# BUILD_DIR/bench-data/site-5000). ROUNDS defaults to 5.
set -euo pipefail

die() { echo "before-after.sh: $*" >&2; exit 1; }
[ $# -ge 3 ] || die "usage: before-after.sh OLD_CLI NEW_CLI SITE_DIR [ROUNDS]"
old=$1 new=$2 site=$3 rounds=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
server="$here/serve-site.sh"
[ -x "$old" ] && [ -x "$new" ] || die "both programs must exist"
[ -f "$site/index.html" ] || die "no site in $site"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-before-after.XXXXXX")
chmod 755 "$work"
mkdir -p "$work/server" "$work/logs"
trap '"$server" stop "$work/server" || true; rm -rf "$work"' EXIT
port=$("$server" start "$site" "$work/server" --access-log)
"$server" cut-log "$work/server" "$work/logs/startup.log"
find "$site" -name '*.html' -exec cat {} + >/dev/null

run() {  # NAME CLI ROUND
    local start end
    start=$(date +%s.%N)
    "$2" site --threads 30 --format lines "http://127.0.0.1:$port/" >"$work/$1.$3.out" 2>/dev/null
    end=$(date +%s.%N)
    "$server" cut-log "$work/server" "$work/logs/$1.$3.log"
    echo "$end - $start" | bc
}

declare -a before after
for ((r = 1; r <= rounds; r++)); do
    before+=("$(run old "$old" "$r")")
    after+=("$(run new "$new" "$r")")
    echo "round $r: before ${before[-1]} s, after ${after[-1]} s"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mb=$(median "${before[@]}")
ma=$(median "${after[@]}")
echo "median: before $mb s, after $ma s (after / before = $(echo "scale=3; $ma / $mb" | bc))"
echo "pages: $(awk '$1 == 200' "$work/logs/new.1.log" | wc -l) fetched by each run of the new build"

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
