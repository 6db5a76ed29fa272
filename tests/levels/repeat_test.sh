#!/usr/bin/env bash
# The same --seed, --now and script give byte-identical traces: two runs side by side, each with a fresh
# data folder, and a third one a second later (so that a wall-clock time in the trace would show).
# Usage: repeat_test.sh MISHAP SCRIPT [OPTION...]
set -euo pipefail
mishap=$1
script=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run's exit code goes beside its trace: they must agree too.
run() {
  local code=0
  "$mishap" --headless --script "$script" --trace "$work/$1.jsonl" --data-dir "$work/data-$1" "${@:2}" \
    2>"$work/$1.err" || code=$?
  echo "exit $code" >>"$work/$1.jsonl"
}
run a "$@" &
first=$!
run b "$@" &
second=$!
wait "$first"
wait "$second"
sleep 1.1
run c "$@"

for other in b c; do
  if ! cmp -s "$work/a.jsonl" "$work/$other.jsonl"; then
    echo "the traces of run a and run $other differ:"
    diff "$work/a.jsonl" "$work/$other.jsonl" | head -20
    exit 1
  fi
done
lines=$(wc -l <"$work/a.jsonl")
echo "three runs, $lines identical trace lines ($(tail -1 "$work/a.jsonl"))"
