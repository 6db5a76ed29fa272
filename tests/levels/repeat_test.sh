#!/usr/bin/env bash
# The same --seed, --now and script give byte-identical traces: two runs side by side, each with a fresh
# data folder, and a third one a second later (so that a wall-clock time in the trace would show). Each run
# must exit 0 and trace a whole run.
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
# Identical is not enough: a run that never started the game (a missing script) leaves the same empty trace
# every time. Each run must end well and its trace hold a whole run, from its start to its end.
for run in a b c; do
  if [ "$(tail -1 "$work/$run.jsonl")" != "exit 0" ]; then
    echo "run $run did not end well ($(tail -1 "$work/$run.jsonl")):"
    head -20 "$work/$run.err"
    exit 1
  fi
done
if ! head -1 "$work/a.jsonl" | grep -q '"kind":"run_started"' ||
  ! tail -2 "$work/a.jsonl" | head -1 | grep -q '"kind":"run_ended"'; then
  echo "the trace does not hold a whole run, from run_started to run_ended:"
  head -5 "$work/a.jsonl"
  exit 1
fi
lines=$(wc -l <"$work/a.jsonl")
echo "three runs, $lines identical trace lines ($(tail -1 "$work/a.jsonl"))"
