#!/usr/bin/env bash
# Times `tolvane-cli files FILE --format lines` against `rg -o -a -j1` with the same expression
# on the same file; prints the best wall time of N runs of each and the ratio.
#   bench/compare-with-rg.sh TOLVANE_CLI FILE [RUNS]
set -euo pipefail
cli=$1
file=$2
runs=${3:-5}
expression='[_a-zA-Z\d\-\.]+@[_a-zA-Z\d\-]+(\.[_a-zA-Z\d\-]+)+'

best_of() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end elapsed
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        elapsed=$(( (end - start) / 1000 ))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    done
    echo "$best"
}

cat "$file" >/dev/null  # both read from the page cache
size=$(stat -L -c %s "$file")
tolvane_us=$(best_of "$cli" files "$file" --format lines)
rg_us=$(best_of rg -o -a -j1 "$expression" "$file")
awk -v size="$size" -v t="$tolvane_us" -v r="$rg_us" 'BEGIN {
    printf "%-40s %10s %10s\n", "command", "seconds", "MB/s"
    printf "%-40s %10.3f %10.0f\n", "tolvane-cli files --format lines", t / 1e6, size / t
    printf "%-40s %10.3f %10.0f\n", "rg -o -a -j1", r / 1e6, size / r
    printf "ratio (rg time / tolvane-cli time): %.2f\n", r / t
}'
