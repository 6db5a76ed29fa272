#!/usr/bin/env bash
# The game's headless runs start no graphics stack: the dynamic loader's own record of every library it
# initialises (LD_DEBUG=libs, which also sees libraries opened while the program runs) names no SDL, SDL2_ttf,
# cairo, librsvg, pango or X11 for a frames run, a script and the demo; a screenshot does load the desktop back
# end and SDL with it, which shows that the check sees them.
#
#   headless_run_maps_no_media_libraries.sh MISHAP SCRIPT
set -euo pipefail
mishap=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
media='lib(SDL2|cairo|rsvg|pango|X11)[^ /]*\.so|mishap_desktop\.so'

loaded() {
  # The libraries whose initialisers ran, one a line.
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" "$mishap" --data-dir "$work/data" "$@" >"$work/out" 2>&1 ||
    { echo "mishap $* failed: $(cat "$work/out")"; exit 1; }
  grep -h 'calling init:' "$work"/ld.* | sed 's/.*calling init: //' | sort -u
  rm -f "$work"/ld.*
}

status=0
for run in "--headless --frames 3" "--headless --scene PlayScene --frames 3" "--headless --script $script" \
  "--headless --demo --demo-levels 2 --seed 1"; do
  # shellcheck disable=SC2086
  found=$(loaded $run | grep -oE "$media" | sort -u | tr '\n' ' ' || true)
  if [ -n "$found" ]; then
    echo "mishap $run loads: $found"
    status=1
  fi
done
found=$(loaded --headless --frames 2 --screenshot "$work/shot.png" | grep -oE "$media" | sort -u | tr '\n' ' ' || true)
if ! grep -q 'libSDL2' <<<"$found" || ! grep -q 'mishap_desktop.so' <<<"$found"; then
  echo "a screenshot did not load the desktop back end (the check sees nothing): $found"
  status=1
fi
[ $status -ne 0 ] || echo "headless runs load no media library; a screenshot loads: $found"
exit $status
