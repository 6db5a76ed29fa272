#!/usr/bin/env bash
# The level maker's test play leaves the player's game alone: maker_test_play.txt wins, goes back, takes the
# next and the return button, all in the maker, and the data folder the game would use is never made; a
# --data-dir for the maker is refused.
# Usage: maker_test_play_test.sh MISHAP RESOURCES LEVELS
set -euo pipefail
mishap=$1
resources=$2
levels=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "maker test play: $*"
  exit 1
}

cp "$resources/AuthoredScenes/Scene1.json" "$work/Scene1.json"
MISHAP_DATA_DIR="$work/data" "$mishap" maker "$work/Scene1.json" --resources "$resources" --headless \
  --script "$levels/maker_test_play.txt" --seed 1 >"$work/maker.log" 2>&1 ||
  fail "the script failed: $(grep -v '^info' "$work/maker.log" | tail -8)"
[ ! -e "$work/data" ] || fail "the maker wrote into the data folder: $(ls -A "$work/data")"
cmp -s "$resources/AuthoredScenes/Scene1.json" "$work/Scene1.json" || fail "playing changed the authored file"

set +e
"$mishap" maker "$work/Scene1.json" --resources "$resources" --headless --data-dir "$work/data" \
  >"$work/dir.log" 2>&1
code=$?
set -e
[ "$code" = 2 ] || fail "--data-dir with the maker exited $code, not 2: $(tail -2 "$work/dir.log")"
grep -q "maker: --data-dir" "$work/dir.log" || fail "the refusal does not name the option: $(cat "$work/dir.log")"
[ ! -e "$work/data" ] || fail "the refused run made the data folder"
echo "maker test play: stayed in the maker and stored nothing"
