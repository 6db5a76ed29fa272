#!/usr/bin/env bash
# Plays the playground in a real window on a virtual display: first with the keyboard, then as on a phone
# (--handheld) with the on-screen buttons, held down with the mouse. The window must first show what a
# headless run shows; the character standing still is silent, and running and jumping is heard on the sound
# device (SDL's file-writing one), which is how the test knows the keys and the buttons reached it.
#
#   window_playground_test.sh MISHAP RESOURCES
#
# Needs Xvfb, xdotool and ImageMagick (scripts/setup installs them).
set -euo pipefail

mishap=$(realpath "$1") resources=$(realpath "$2")
screen_w=1080 screen_h=1920
tolerance=3  # percent of the pixels that may differ (the tail sways)
fuzz=12%
patience=30

test_name="playground window test"
# shellcheck source=virtual_display.sh
source "$(dirname "$0")/virtual_display.sh"
need_tools Xvfb xdotool import compare

# 1. The first pictures, headless: the playground standing, without and with the on-screen buttons.
(cd "$work" && "$mishap" --headless --resources "$resources" --data-dir "$work/headless-data" --seed 1 \
  --scene Playground --frames 60 --screenshot "$work/keyboard.png" >/dev/null 2>&1) || fail "the headless run failed"
(cd "$work" && "$mishap" --headless --handheld --resources "$resources" --data-dir "$work/headless-data" \
  --seed 1 --scene Playground --frames 60 --screenshot "$work/handheld.png" >/dev/null 2>&1) ||
  fail "the handheld headless run failed"

# 2. A virtual display of the game's screen size.
start_display "$screen_w" "$screen_h"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_RENDER_DRIVER=software

window=""
open_window() {  # extra options of the game
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$mishap" --resources "$resources" \
    --data-dir "$work/data" --seed 1 --scene Playground --window "${screen_w}x${screen_h}" "$@" \
    >"$work/game.out" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^mishap$' | head -n1) ||
    fail "no window appeared: $(cat "$work/game.out")"
}
close_window() {
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with $status: $(cat "$work/game.out")"
}
wait_for_picture() {
  local deadline=$((SECONDS + patience)) d=100 n
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.out")"
    if import -window "$window" "$work/window.png" 2>/dev/null; then
      n=$(compare -metric AE -fuzz "$fuzz" "$work/window.png" "$1" null: 2>&1 || true)
      d=$(awk -v n="$n" -v all=$((screen_w * screen_h)) 'BEGIN { printf "%.2f", (n + 0) * 100 / all }')
      if awk -v d="$d" -v t="$tolerance" 'BEGIN { exit !(d < t) }'; then
        echo "playground window test: the window shows $(basename "$1") ($d % of the pixels differ)"
        return
      fi
    fi
    sleep 0.3
  done
  fail "the window never showed $(basename "$1"): $d % of the pixels still differ"
}
sound_bytes() { tr -d '\0' <"$work/audio.raw" | wc -c; }  # silence is all zero bytes
expect_silence() {
  sleep 1
  [ "$(sound_bytes)" -eq 0 ] || fail "$1: sound before anything moved"
}
expect_sound() {
  local bytes
  bytes=$(sound_bytes)
  [ "$bytes" -gt 1000 ] || fail "$1: the sound device received only silence"
  echo "playground window test: $1: the sound device received $bytes bytes of sound"
}
at() { echo "$1 $((screen_h - $2))"; }  # a screen position (y upwards) as X pixels (y downwards)

# 3. The keyboard: right arrow held, a jump.
open_window
wait_for_picture "$work/keyboard.png"
expect_silence "keyboard"
xdotool keydown --window "$window" Right
sleep 1.5
xdotool key --window "$window" space
sleep 1.5
xdotool keyup --window "$window" Right
expect_sound "keyboard"
close_window

# 4. As a phone: the on-screen buttons show; the right arrow held (at 450, 230 from the bottom left) runs.
rm -f "$work/audio.raw"
open_window --handheld
wait_for_picture "$work/handheld.png"
expect_silence "on-screen buttons"
xdotool mousemove --window "$window" $(at 450 230) mousedown 1
sleep 1.5
xdotool mouseup 1
xdotool mousemove --window "$window" $(at 880 240) click 1
sleep 1
expect_sound "on-screen buttons"
close_window
echo "playground window test: passed"
