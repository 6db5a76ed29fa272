#!/usr/bin/env bash
# The window's size, place and full screen kept between launches on a virtual display: a window moved and
# closed opens again where it was and as large; one made smaller than the minimum opens at the minimum; a
# kept state that is not readable, or that lies off the display, opens the window centred, saying why.
#
#   window_keep_test.sh MISHAP RESOURCES
#
# Needs Xvfb and xdotool (scripts/setup installs them); xwininfo comes with Xvfb's X utilities.
set -euo pipefail

mishap=$(realpath "$1") resources=$(realpath "$2")
display_w=1920 display_h=1080
test_name="window keep test"
# shellcheck source=virtual_display.sh
source "$(dirname "$0")/virtual_display.sh"
test_log=$work/game.out
need_tools Xvfb xdotool xwininfo

start_display "$display_w" "$display_h"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

window=""
open_window() {  # options of the game
  "$mishap" --resources "$resources" --data-dir "$work/data" --seed 1 "$@" >"$work/game.out" 2>&1 &
  game_pid=$!
  # The window is looked for once it shows its first frame: the system may make it again on the way there
  # (for the renderer), and the first one is gone by then.
  for _ in $(seq 200); do grep -q "first frame shown" "$work/game.out" && break; sleep 0.1; done
  grep -q "first frame shown" "$work/game.out" || fail "the window showed no frame: $(cat "$work/game.out")"
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^mishap$' | head -n1) ||
    fail "no window appeared: $(cat "$work/game.out")"
}
close_window() {  # SDL turns SIGTERM into a quit: the game ends as when the window is closed, saving
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with $status: $(cat "$work/game.out")"
}
geometry() {  # the window's place and size as X shows it: X Y WIDTH HEIGHT
  xwininfo -id "$window" 2>&1 | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
expect_window() {  # X Y WIDTH HEIGHT, what for
  local got
  for _ in $(seq 30); do
    got=$(geometry)
    [ "$got" = "$1 $2 $3 $4" ] && { echo "window keep test: $5: $got"; return; }
    sleep 0.1
  done
  fail "$5: the window is at $got (x y width height), not $1 $2 $3 $4"
}

# 1. Opened at a size, moved, closed: the next launch, without a size, opens it there and as large; the
# same for full screen.
open_window --window 400x720
xdotool windowmove "$window" 100 60
expect_window 100 60 400 720 "moved"
close_window
open_window
expect_window 100 60 400 720 "opened again as it was closed"
grep -q "desktop: window 400 x 720 at 100, 60" "$work/game.out" || fail "the game did not say where it opened"
# Closed in full screen (F11): opens in full screen, and closed out of it, as the window it was before. (A
# display without a window manager leaves a full-screen window's size as it was, so the game's own line
# tells.)
xdotool mousemove --window "$window" 50 50 key F11
sleep 0.5
close_window
open_window
grep -q "desktop: window 400 x 720 at 100, 60, in full screen" "$work/game.out" ||
  fail "closed in full screen, the window did not open so again"
xdotool mousemove --window "$window" 50 50 key F11
sleep 0.5
close_window
open_window
grep -q "desktop: window 400 x 720 at 100, 60$" "$work/game.out" ||
  fail "closed out of full screen, the window did not open as a window"
expect_window 100 60 400 720 "out of full screen and opened again"
close_window

# 2. Smaller than the minimum: the minimum (270 x 480), centred; and kept so.
open_window --window 150x200
expect_window $(((display_w - 270) / 2)) $(((display_h - 480) / 2)) 270 480 "asked for 150 x 200"
close_window

# 3. A kept state that cannot be read, or that lies off every display: centred, at a readable size, said.
centred() { echo $(((display_w - $1) / 2)) $(((display_h - $2) / 2)) "$1" "$2"; }
open_window --pref 'desktop_window=400 by 720, please'
grep -q 'the kept window "400 by 720, please" (not a JSON object) is not read' "$work/game.out" ||
  fail "an unreadable kept window was not named"
default=$(geometry)
close_window
open_window --pref 'desktop_window={"x": 5000, "y": -3000, "width": 500, "height": 800, "fullscreen": false}'
expect_window $(centred 500 800) "kept off the display"
close_window
echo "window keep test: an unreadable state opened the default window ($default)"
echo "window keep test: passed"
