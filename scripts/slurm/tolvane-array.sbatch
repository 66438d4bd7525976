#!/bin/bash
#SBATCH --job-name=tolvane
#SBATCH --output=tolvane-%A_%a.log
#SBATCH --ntasks=1
# One tolvane-cli search per array task on the shards listed in LIST (one path a line), and a
# merge of their results once all have succeeded; see docs/cluster.md.
#
#   tasks=$(grep -c . LIST)
#   job=$(sbatch --parsable --array=1-$tasks tolvane-array.sbatch MODE LIST OUT [OPTIONS...])
#   sbatch --dependency=afterok:$job tolvane-array.sbatch --merge MODE LIST OUT
#
# Task N runs "tolvane-cli MODE SHARD --format csv --output OUT/shards/NAME.csv OPTIONS..." on
# the Nth line of LIST (NAME is the shard's file name); the merge job writes OUT/rows.csv from
# the shards' results in the order of LIST. TOLVANE_CLI names the program (default: tolvane-cli
# from PATH); sbatch passes it to the jobs with the rest of the environment.
set -euo pipefail

readonly program=tolvane-array.sbatch
cli=${TOLVANE_CLI:-tolvane-cli}

Fail() {
    echo "$program: $*" >&2
    exit 2
}

merge=0
if [[ ${1-} == --merge ]]; then
    merge=1
    shift
fi
(($# >= 3)) || Fail "usage: [--merge] MODE LIST OUT [OPTIONS...]"
mode=$1 list=$2 out=$3
shift 3
case $mode in
list | warc | files) ;;
*) Fail "MODE must be list, warc or files, not \"$mode\"" ;;
esac
[[ -f $list && -r $list ]] || Fail "LIST $list is not a readable file"

# The shards are the lines of LIST that are not empty, so a last line without its line end
# counts and a blank line does not.
mapfile -t shards < <(grep -v '^$' "$list" || true)
((${#shards[@]} > 0)) || Fail "LIST $list names no shard"

OutputOf() {
    local name=${1##*/}
    printf '%s/shards/%s.csv' "$out" "$name"
}

if ((merge)); then
    outputs=()
    for shard in "${shards[@]}"; do
        outputs+=("$(OutputOf "$shard")")
    done
    missing=0
    for output in "${outputs[@]}"; do
        if [[ ! -f $output ]]; then
            echo "$program: $output is missing: its shard has not succeeded" >&2
            missing=$((missing + 1))
        fi
    done
    ((missing == 0)) || exit 1
    exec "$cli" merge --format csv --output "$out/rows.csv" "${outputs[@]}"
fi

task=${SLURM_ARRAY_TASK_ID-}
[[ $task =~ ^[1-9][0-9]*$ ]] ||
    Fail "SLURM_ARRAY_TASK_ID must be a line number of LIST from 1 (--array=1-N), not \"$task\""
((task <= ${#shards[@]})) || Fail "task $task: LIST $list names only ${#shards[@]} shards"
shard=${shards[task - 1]}
# A missing file is no failure to "files", but a shard that cannot be read is one here.
[[ -f $shard && -r $shard ]] || Fail "task $task: shard $shard is not a readable file"
mkdir -p "$out/shards"
exec "$cli" "$mode" "$shard" --format csv --output "$(OutputOf "$shard")" "$@"
