#!/usr/bin/env bash
# The game's files damaged, in a real window on a virtual display: a catalogue cut short shows the
# damaged-files screen (as the headless run draws it) and the window exits 1 when it closes; a missing start
# scene shows it too, and its QUIT (Escape) closes the window, again with 1.
#
#   window_damaged_test.sh MISHAP RESOURCES
#
# Needs Xvfb, xdotool and ImageMagick (scripts/setup installs them).
set -euo pipefail

mishap=$(realpath "$1") resources=$(realpath "$2")
test_name="damaged-files window test"
# shellcheck source=virtual_display.sh
source "$(dirname "$0")/virtual_display.sh"
need_tools Xvfb xdotool compare convert
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

cp -r "$resources" "$work/cut"
head -c 300 "$resources/game_level_data.json" >"$work/cut/game_level_data.json"
cp -r "$resources" "$work/nostart"
rm "$work/nostart/Scenes/StartScene.json"

# The screen as the headless run draws it, at the window's size.
"$mishap" --headless --resources "$work/cut" --data-dir "$work/headless-data" --frames 30 \
  --screenshot "$work/headless.png" >/dev/null 2>&1 && fail "the headless run of a cut catalogue exited 0"
convert "$work/headless.png" -resize 540x960 "$work/expected.png"

start_display 540 960
status=0
"$mishap" --resources "$work/cut" --data-dir "$work/data" --window 540x960 --frames 60 \
  --screenshot "$work/window.png" >"$work/game.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a cut catalogue in a window exited $status, not 1: $(cat "$work/game.out")"
grep -q "mishap: the game failed: .*game_level_data" "$work/game.out" || fail "no failure named: $(cat "$work/game.out")"
differ=$(compare -metric AE -fuzz 12% "$work/window.png" "$work/expected.png" null: 2>&1 || true)
percent=$(awk -v n="$differ" 'BEGIN { printf "%.2f", (n + 0) * 100 / (540 * 960) }')
awk -v d="$percent" 'BEGIN { exit !(d < 10) }' ||  # text drawn at another size; an empty sky differs in nearly all
  fail "the window's last frame is not the damaged-files screen: $percent % of the pixels differ"
echo "$test_name: a cut catalogue shows the screen ($percent % of the pixels differ) and exits 1"

# No start scene: the screen, and its QUIT by the keyboard's Escape closes the window.
"$mishap" --resources "$work/nostart" --data-dir "$work/data" --window 540x960 >"$work/game.out" 2>&1 &
game_pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^mishap$' >/dev/null ||
  fail "no window appeared: $(cat "$work/game.out")"
for _ in $(seq 100); do grep -q "damaged-files screen names Scenes/StartScene.json" "$work/data/mishap.log" && break; sleep 0.1; done
grep -q "damaged-files screen names Scenes/StartScene.json" "$work/data/mishap.log" ||
  fail "the missing start scene brought no screen up"
# The window found first may be replaced while the renderer starts: look it up again for each try.
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  window=$(xdotool search --onlyvisible --name '^mishap$' | head -n1) || true
  [ -n "$window" ] && xdotool mousemove --window "$window" 270 480 key Escape 2>/dev/null || true
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null && fail "QUIT (Escape) did not close the window"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 1 ] || fail "the window without a start scene exited $status, not 1: $(cat "$work/game.out")"
grep -q "mishap: the game failed: cannot load the scene \"StartScene\"" "$work/game.out" ||
  fail "no failure named: $(cat "$work/game.out")"
echo "$test_name: passed"
