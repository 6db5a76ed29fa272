#!/usr/bin/env bash
# Progress and purchases across launches over one data folder: a replay from the level select and a look
# bought (replay_and_shop.txt), a relaunch that finds them and buys another look, killed right after the
# purchase (shop_killed.txt), and a launch after the kill that finds everything kept (after_kill.txt).
# Usage: progress_and_shop_test.sh MISHAP LEVELS
set -euo pipefail
mishap=$1
levels=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "progress and shop: $*"
  exit 1
}
run() {
  "$mishap" --headless --data-dir "$work/data" --seed 4 --now 2024-01-01T09:00:00+09:00 --script "$@"
}

run "$levels/replay_and_shop.txt" --pref Level=3 --pref 'data_center={"keys":["Money"],"values":[500]}' \
  >"$work/first.log" 2>&1 || fail "the first launch failed: $(grep -v '^info' "$work/first.log" | tail -5)"

code=0
timeout -s KILL 5 "$mishap" --headless --data-dir "$work/data" --seed 4 --script "$levels/shop_killed.txt" \
  --trace "$work/killed.jsonl" >"$work/killed.log" 2>&1 || code=$?
[ "$code" = 137 ] || fail "the second launch was not killed in its wait (exit $code): $(tail -5 "$work/killed.log")"
grep -q '"kind":"look_bought"' "$work/killed.jsonl" || fail "the second launch was killed before its purchase"
if grep -q '"kind":"expect_failed"' "$work/killed.jsonl"; then
  fail "the second launch: $(grep '"kind":"expect_failed"' "$work/killed.jsonl")"
fi

run "$levels/after_kill.txt" >"$work/third.log" 2>&1 ||
  fail "the launch after the kill failed: $(grep -v '^info' "$work/third.log" | tail -5)"
echo "progress and shop: replayed, bought, killed and kept"
