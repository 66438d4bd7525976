#!/usr/bin/env bash
# Peak memory of `tolvane-cli files --include-binary` over one file of 4 GB: the file is read in
# chunks, so its size must not show in the resident set. The file is made under ${TMPDIR:-/tmp}
# from copies of a text corpus with random binary blocks between them, and deleted afterwards.
#   bench/file-memory.sh TOLVANE_CLI CORPUS [GB]
set -euo pipefail
cli=$1
corpus=$2
gigabytes=${3:-4}
big=$(mktemp "${TMPDIR:-/tmp}/tolvane-4gb-XXXXXX")
trap 'rm -f "$big"' EXIT

target=$((gigabytes * 1000 * 1000 * 1000))
while [ "$(stat -c %s "$big")" -lt "$target" ]; do
    cat "$corpus" >>"$big"
    head -c 20000000 /dev/urandom >>"$big"
done
truncate -s "$target" "$big"

report=$(mktemp)
start=$(date +%s%N)
/usr/bin/time -v "$cli" files --include-binary --format lines "$big" 2>"$report" | wc -l >"$report.rows"
end=$(date +%s%N)
rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
awk -v kb="$rss_kb" -v rows="$(cat "$report.rows")" -v s="$(((end - start) / 1000000))" \
    -v size="$target" 'BEGIN {
    printf "file: %.1f GB; rows: %d; wall: %.1f s (%.0f MB/s)\n", size / 1e9, rows, s / 1000, size / 1e6 / (s / 1000)
    printf "peak resident set: %.1f MB (limit 64 MB)\n", kb / 1024
}'
rm -f "$report" "$report.rows"
[ "$rss_kb" -lt $((64 * 1024)) ]
