#!/usr/bin/env bash
# Fails, naming them, when one of the given programs loads SDL, SDL2_ttf, cairo or librsvg: the layers below
# the desktop back end must not pull them in.
set -euo pipefail
status=0
for program in "$@"; do
  found=$(ldd "$program" | grep -oE 'lib(SDL2|cairo|rsvg)[^ ]*' | sort -u | tr '\n' ' ' || true)
  if [ -n "$found" ]; then
    echo "$(basename "$program") loads: $found"
    status=1
  fi
done
exit $status
