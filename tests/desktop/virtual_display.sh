# Sourced by the window tests: a work folder removed on exit together with the game and the virtual display
# the test started (their process ids in game_pid and xvfb_pid), `fail` (prefixed with $test_name, then the
# last lines of $test_log, by default the game's log), `need_tools` and `start_display WIDTH HEIGHT`.

work=$(mktemp -d)
test_log=$work/data/mishap.log
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$test_name: $*" >&2
  [ -f "$test_log" ] && tail -n 20 "$test_log" >&2
  exit 1
}
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
  done
}
# A virtual display of WIDTH x HEIGHT on a display number Xvfb picks, made the one DISPLAY names.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  exec 3>&-
  export DISPLAY=":$(head -n1 "$work/display")"
}
