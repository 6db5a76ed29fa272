#!/usr/bin/env bash
# scripts/loudness --check refuses a clip that is too quiet, too loud or at another rate, names each, and
# passes clips at the target.
set -euo pipefail
loudness="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# A 1 kHz sine with peaks at -15 dBFS measures -18 LUFS; quiet is just outside the 2 LU, right48 inside.
sox -n -r 44100 -b 16 -c 1 "$dir/right.wav" synth 1 sine 1000 gain -15
sox -n -r 48000 -b 16 -c 1 "$dir/right48.wav" synth 1 sine 1000 gain -16
sox -n -r 44100 -b 16 -c 1 "$dir/quiet.wav" synth 1 sine 1000 gain -17.3
sox -n -r 44100 -b 16 -c 1 "$dir/loud.wav" synth 1 sine 1000 gain -12
sox -n -r 22050 -b 16 -c 1 "$dir/slow.wav" synth 1 sine 1000 gain -15
"$loudness" --check -18 2 "$dir/right.wav" "$dir/right48.wav" >/dev/null
if out="$("$loudness" --check -18 2 "$dir" 2>&1)"; then
  echo "loudness passed a folder with clips out of bounds:"; echo "$out"; exit 1
fi
for bad in "quiet.wav: -20.30" "loud.wav: -15.00" "slow.wav: 22050 Hz" "3 of 5 files"; do
  grep -qF "$bad" <<<"$out" || { echo "missing \"$bad\" in:"; echo "$out"; exit 1; }
done
grep -q "right.wav$" <<<"$out" || { echo "right.wav should pass:"; echo "$out"; exit 1; }
