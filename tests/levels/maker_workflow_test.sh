#!/usr/bin/env bash
# A new level from an authored file to a won demo: the file's out-of-place snowman and point are put right
# in the maker (maker_workflow.txt: drags, the wheel, Ctrl+S), the save changes only those numbers, the file
# is made into a copy of the resources whose level catalogue has a fifth level, the copy validates, and the
# demo wins all five levels. An unedited save leaves the file as it was, byte for byte.
# Usage: maker_workflow_test.sh MISHAP RESOURCES FIXTURES LEVELS
set -euo pipefail
mishap=$1
resources=$2
fixtures=$3
levels=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "maker workflow: $*"
  exit 1
}

cp -r "$resources" "$work/res"
# The new scene takes id 5: the copy's scene catalogue is cut back to the four starter scenes.
python3 -c 'import json, sys
p = sys.argv[1]; d = json.load(open(p)); d["sceneData"] = [s for s in d["sceneData"] if s["id"] <= 4]
json.dump(d, open(p, "w"), indent=2, ensure_ascii=False)' "$work/res/game_level_data.json"
cp "$fixtures/game_data.json" "$work/res/game_data.json"
# The fixture's five levels play scenes 1 to 5: keep the shipped scenes 1 to 4, whatever else the game ships.
python3 -c 'import json, sys; p = sys.argv[1]; c = json.load(open(p)); c["sceneData"] = c["sceneData"][:4]
json.dump(c, open(p, "w"), indent=2)' "$work/res/game_level_data.json"
cp "$fixtures/Scene5.json" "$work/Scene5.json"

# Ctrl+S without an edit: the same bytes.
printf 'wait 2f\nkey down LeftControl\nwait 1f\nkey down S\nwait 1f\nkey up S\nkey up LeftControl\nwait 1f\nexpect Canvas/MakerUI/Panel/File text "Scene5.json: saved"\n' >"$work/save.txt"
"$mishap" maker "$work/Scene5.json" --resources "$work/res" --headless --script "$work/save.txt" \
  >"$work/save.log" 2>&1 || fail "the unedited save did not go through: $(tail -3 "$work/save.log")"
cmp -s "$fixtures/Scene5.json" "$work/Scene5.json" || fail "an unedited save changed the file"

"$mishap" maker "$work/Scene5.json" --resources "$work/res" --headless --script "$levels/maker_workflow.txt" \
  >"$work/maker.log" 2>&1 || fail "the maker script failed: $(grep -v '^info' "$work/maker.log" | tail -5)"
cmp -s "$fixtures/Scene5.fixed.json" "$work/Scene5.json" ||
  fail "the saved file is not the fixed one: $(diff "$fixtures/Scene5.fixed.json" "$work/Scene5.json")"

"$mishap" make "$work/Scene5.json" --resources "$work/res" >"$work/make.log" 2>&1 ||
  fail "make refused the file: $(cat "$work/make.log")"
"$mishap" validate --resources "$work/res" >"$work/validate.log" 2>&1 ||
  fail "the copy does not validate: $(cat "$work/validate.log")"
"$mishap" --headless --demo --resources "$work/res" >"$work/demo.log" 2>"$work/demo.err" ||
  fail "the demo lost: $(cat "$work/demo.log")"
grep -q '^level 5: won' "$work/demo.log" || fail "the demo did not win level 5: $(cat "$work/demo.log")"
echo "maker workflow: fixed, saved, made and won"
