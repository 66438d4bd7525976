#!/bin/bash
#SBATCH --job-name=tolvane
#SBATCH --output=tolvane-%A_%a.log
#SBATCH --ntasks=1
# One tolvane-cli search per array task on the shards listed in LIST (one path a line), and a
# merge of their results once all have succeeded; see docs/cluster.md.
#
#   tasks=$(grep -acv '^$' LIST)
#   job=$(sbatch --parsable --array=1-$tasks tolvane-array.sbatch MODE LIST OUT [OPTIONS...])
#   sbatch --dependency=afterok:$job tolvane-array.sbatch --merge MODE LIST OUT
#
# Task N runs "tolvane-cli MODE --format csv --output OUT/shards/NAME.csv OPTIONS... -- SHARD" on
# the Nth line of LIST (NAME is the shard's file name, and no two shards may share one); the
# merge job writes OUT/rows.csv from the shards' results in the order of LIST. TOLVANE_CLI names the program (default: tolvane-cli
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

for option in "$@"; do
    [[ $option != -- ]] || Fail "OPTIONS must not hold --: the shard is the one operand of a task"
done

# The shards are the lines of LIST that are not empty, so a last line without its line end
# counts and a blank line does not. A name is bytes, not text in the locale's encoding: read
# shuns grep, which takes a list with a name that is no UTF-8 for a binary file and stops.
shards=()
while IFS= read -r line || [[ -n $line ]]; do
    if [[ -n $line ]]; then
        shards+=("$line")
    fi
done <"$list"
((${#shards[@]} > 0)) || Fail "LIST $list names no shard"

# Each shard's result is named after its file name: two shards of one name would write one
# result, and one of them would be lost.
declare -A shardOfName=()
for shard in "${shards[@]}"; do
    name=${shard##*/}
    [[ -n $name ]] || Fail "shard $shard ends in /: it names no file"
    if [[ -n ${shardOfName[$name]+set} ]]; then
        Fail "shards ${shardOfName[$name]} and $shard would both write shards/$name.csv"
    fi
    shardOfName[$name]=$shard
done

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
    exec "$cli" merge --format csv --output "$out/rows.csv" -- "${outputs[@]}"
fi

task=${SLURM_ARRAY_TASK_ID-}
[[ $task =~ ^[1-9][0-9]*$ ]] ||
    Fail "SLURM_ARRAY_TASK_ID must be a line number of LIST from 1 (--array=1-N), not \"$task\""
((task <= ${#shards[@]})) || Fail "task $task: LIST $list names only ${#shards[@]} shards"
shard=${shards[task - 1]}
# A missing file is no failure to "files", but a shard that cannot be read is one here.
[[ -f $shard && -r $shard ]] || Fail "task $task: shard $shard is not a readable file"
mkdir -p -- "$out/shards"
# After "--" the shard is a file, also when its name begins with "-" ("--folder=.", "-x.txt").
exec "$cli" "$mode" --format csv --output "$(OutputOf "$shard")" "$@" -- "$shard"
