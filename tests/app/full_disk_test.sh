#!/usr/bin/env bash
# A trace and a picture on a full disk, stood in for by a limit on the size of the files the game may write
# (ulimit -f; the signal that would end the game at the limit ignored, so that its writes fail as on a full
# disk): the run exits 2, says which file, and leaves nothing of it. A trace into a file of the system is
# refused before the run.
#
#   full_disk_test.sh MISHAP
set -euo pipefail
mishap=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "full disk test: $*" >&2; exit 1; }
cd "$work"

check() {  # check NAME FILE MESSAGE COMMAND...: the command exits 2, names the file, leaves nothing
  local name=$1 file=$2 message=$3 status
  shift 3
  # Only the files the game opens are limited: its messages go through a pipe, to a reader without the limit.
  set +e
  (ulimit -f 1; trap '' XFSZ; exec "$@" 2>&1 >/dev/null) | tail -n 5 >err.txt
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 2 ] || fail "$name exited $status, not 2: $(cat err.txt)"
  grep -q "$message" err.txt || fail "$name did not say \"$message\": $(cat err.txt)"
  [ ! -e "$file" ] || fail "$name left $(wc -c <"$file") bytes of $file"
  echo "full disk test: $name exits 2 and leaves nothing"
}
# Without --data-dir the runs keep their preferences in memory and write no log file.
check "the demo's trace" t.jsonl "mishap: --trace: cannot write t.jsonl: File too large" \
  "$mishap" --demo --demo-levels 2 --seed 1 --trace t.jsonl
check "a run's trace" f.jsonl "mishap: --trace: cannot write f.jsonl: File too large" \
  "$mishap" --headless --frames 600 --seed 1 --pref Level=1 --trace f.jsonl
check "the last frame's picture" shot.png "mishap: --screenshot: cannot write shot.png" \
  "$mishap" --headless --frames 5 --seed 1 --pref Level=1 --screenshot shot.png

# Files of the system and devices take no trace (a full disk's stand-in, /dev/full, among them).
for target in /proc/version /dev/full; do
  status=0
  "$mishap" --headless --frames 1 --pref Level=1 --trace "$target" >/dev/null 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "--trace $target exited $status, not 2"
  grep -q "mishap: --trace: cannot write $target: it is" err.txt || fail "--trace $target: $(tail -n 1 err.txt)"
done
echo "full disk test: passed"
