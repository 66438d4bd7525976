#!/usr/bin/env bash
# Times `tolvane-cli files` with a folder scan of a whole tree against `rg -o -a` (its default
# number of threads) with the same expression over the same tree: wall time of the whole
# command, start-up included, best of N runs each, after one run of each that fills the page
# cache; then the number of addresses each printed.
#   bench/compare-tree-with-rg.sh TOLVANE_CLI DIR [RUNS]
# tolvane-cli prints each address once (filters, known top-level labels, de-duplication); rg
# prints every match, so its count is given as printed and as distinct addresses ignoring case.
set -euo pipefail
cli=$1
tree=$2
runs=${3:-3}
expression='[_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+'

tolvane=("$cli" files --folder "$tree" --mask '*' --subfolders --max-kb 10000000)
# Bare addresses where the program offers them (a refused option exits with 2); otherwise its
# default rows, one per address.
if "$cli" files --format lines /dev/null >/dev/null 2>&1; then
    tolvane+=(--format lines)
else
    echo "(tolvane-cli has no --format lines: timing its default rows)"
fi
rg=(rg -o -a --no-filename --no-line-number "$expression" "$tree")

best_of() {
    local best=""
    "$@" >/dev/null
    for _ in $(seq "$runs"); do
        local start end elapsed
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        elapsed=$(((end - start) / 1000))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    done
    echo "$best"
}

size=$(du -sb "$tree" | cut -f1)
files=$(find "$tree" -type f | wc -l)
tolvane_us=$(best_of "${tolvane[@]}")
rg_us=$(best_of "${rg[@]}")
tolvane_rows=$("${tolvane[@]}" | wc -l)
rg_matches=$("${rg[@]}" | wc -l)
rg_distinct=$("${rg[@]}" | LC_ALL=C sort -u -f | wc -l)
awk -v size="$size" -v files="$files" -v t="$tolvane_us" -v r="$rg_us" \
    -v tr="$tolvane_rows" -v rm="$rg_matches" -v rd="$rg_distinct" -v cmd="${tolvane[*]:1}" 'BEGIN {
    printf "tree: %d files, %.0f MB\n", files, size / 1e6
    printf "%-28s %10s %10s  %s\n", "command", "seconds", "MB/s", "addresses printed"
    printf "%-28s %10.3f %10.0f  %d (each once, filtered)\n", "tolvane-cli files --folder", t / 1e6, size / t, tr
    printf "%-28s %10.3f %10.0f  %d matches, %d distinct ignoring case\n", "rg -o -a", r / 1e6, size / r, rm, rd
    printf "ratio (rg time / tolvane-cli time): %.2f\n", r / t
    printf "tolvane-cli command: %s\n", cmd
}'
