#!/usr/bin/env bash
# Plays an input script in a real window on a virtual display with synthetic keys and mouse events, and checks
# that the window shows the same pictures as a headless run of the same moves; with --heard, also that the
# sound device received sound (for scripts with sounds of a few seconds: a click may be over before a loaded
# machine's sound thread mixes it). Game options after the script (preferences, say) go to both runs: a level
# played by keyboard alone, or with tap to carry.
#
#   window_play_test.sh MISHAP RESOURCES SCRIPT [--heard] [GAME OPTION...]
#
# The script is an input script (docs/automation.md) of press, move, release, key, wait and screenshot
# lines. The headless run writes the screenshots; in the window each `screenshot FILE` waits until a capture of the
# window differs from FILE in few pixels. Last, a window opened with --frames and --screenshot must close by
# itself and leave a picture of its own size. Needs Xvfb, xdotool and ImageMagick (scripts/setup installs
# them).
set -euo pipefail

mishap=$(realpath "$1") resources=$(realpath "$2") script=$(realpath "$3") heard=""
shift 3
if [ "${1:-}" = --heard ]; then heard=--heard && shift; fi
options=("$@")
screen_w=1080 screen_h=1920
tolerance=2            # percent of the pixels that may differ (snowflakes, a random reward)
fuzz=12%               # how far a pixel's colour may be off and still count as the same
patience=30            # seconds to wait for each picture

test_name="window test"
# shellcheck source=virtual_display.sh
source "$(dirname "$0")/virtual_display.sh"
need_tools Xvfb xdotool import compare identify

# 1. The pictures, headless.
mkdir -p "$work/headless" "$work/data"
(cd "$work/headless" && "$mishap" --headless --resources "$resources" --data-dir "$work/headless-data" \
  --seed 1 "${options[@]}" --script "$script" >/dev/null 2>&1) || fail "the headless run failed"

# 2. A virtual display of the game's screen size; Xvfb picks a free display number.
start_display "$screen_w" "$screen_h"

# 3. The game in a window as large as the screen, drawn by the software renderer as the screenshots are,
# its sound written to a file.
# Under LeakSanitizer the window's process is not checked for leaks: the system's X and D-Bus libraries, which
# SDL loads and unloads on its own, leave blocks behind; the game's own code is checked by the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_RENDER_DRIVER=software
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$mishap" --resources "$resources" \
  --data-dir "$work/data" --seed 1 "${options[@]}" --window "${screen_w}x${screen_h}" >"$work/game.out" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^mishap$' | head -n1) ||
  fail "no window appeared: $(cat "$work/game.out")"

differing() {  # percent of the pixels of the window that differ from the picture $1
  import -window "$window" "$work/window.png" 2>/dev/null || { echo 100; return; }
  local n
  n=$(compare -metric AE -fuzz "$fuzz" "$work/window.png" "$1" null: 2>&1 || true)
  awk -v n="$n" -v all=$((screen_w * screen_h)) 'BEGIN { printf "%.2f", (n + 0) * 100 / all }'
}
wait_for_picture() {
  local file=$work/headless/$1 deadline=$((SECONDS + patience)) d=100
  [ -f "$file" ] || fail "the headless run wrote no $1"
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.out")"
    d=$(differing "$file")
    if awk -v d="$d" -v t="$tolerance" 'BEGIN { exit !(d < t) }'; then
      echo "window test: the window shows $1 ($d % of the pixels differ)"
      return
    fi
    sleep 0.3
  done
  cp "$work/window.png" "${TMPDIR:-/tmp}/mishap-window-$1" 2>/dev/null || true
  fail "the window never showed $1: $d % of the pixels still differ (last capture: ${TMPDIR:-/tmp}/mishap-window-$1)"
}
at() { echo "$1 $((screen_h - ${2%.*}))"; }  # a script position (y upwards) as X pixels (y downwards)

# 4. The script's moves with the mouse; waits are real time, at least a tenth of a second so that a press
# and its release land in different frames.
while read -r command a b _; do
  case "$command" in
    "" | \#*) ;;
    press) xdotool mousemove --window "$window" $(at "$a" "$b") mousedown 1 ;;
    move) xdotool mousemove --window "$window" $(at "$a" "$b") ;;
    release) xdotool mousemove --window "$window" $(at "$a" "$b") mouseup 1 ;;
    # `key down NAME` / `key up NAME`: to the window under the pointer, as a keyboard would.
    key) xdotool "key$a" "$b" ;;
    wait)
      case "$a" in
        *f) sleep "$(awk -v f="${a%f}" 'BEGIN { s = f / 60; print (s < 0.1 ? 0.1 : s) }')" ;;
        *) sleep "$a" ;;
      esac ;;
    screenshot) wait_for_picture "$a" ;;
    *) fail "the window test does not play \"$command\" lines" ;;
  esac
done < <(sed 's/[[:space:]]#.*//' "$script")

# 5. Closing: SDL turns SIGTERM into a quit, so the game ends as when the window is closed, saving.
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status: $(cat "$work/game.out")"
[ -s "$work/data/prefs.sqlite" ] || fail "the preferences were not saved"
# The sound device (SDL's file-writing one) heard the level: silence is all zero bytes.
if [ "$heard" = --heard ]; then
  sound=$(tr -d '\0' <"$work/audio.raw" | wc -c)
  [ "$sound" -gt 1000 ] || fail "the sound device received only silence"
  echo "window test: the sound device received $sound bytes of sound"
fi
# 6. A window that closes itself after some frames and leaves its last one as a picture of its own size.
SDL_AUDIODRIVER=dummy "$mishap" --resources "$resources" --data-dir "$work/data" --window 540x960 \
  --frames 30 --screenshot "$work/closing.png" >"$work/game.out" 2>&1 ||
  fail "the self-closing window failed: $(cat "$work/game.out")"
grep -q "first frame shown" "$work/game.out" || fail "the self-closing window never said it showed a frame"
size=$(identify -format %wx%h "$work/closing.png" 2>/dev/null) || fail "the self-closing window wrote no picture"
[ "$size" = 540x960 ] || fail "the self-closing window's picture is $size, not 540x960"
echo "window test: passed"
