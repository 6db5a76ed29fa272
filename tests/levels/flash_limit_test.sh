#!/usr/bin/env bash
# Plays a script and counts, from its trace, the flashes of every second: at least MIN flashes in all, and
# never more than three within any second.
# Usage: flash_limit_test.sh MISHAP SCRIPT MIN [OPTION...]
set -euo pipefail
mishap=$1
script=$2
least=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$mishap" --headless --script "$script" --trace "$work/trace.jsonl" "$@"
/usr/bin/python3 - "$work/trace.jsonl" "$least" <<'PY'
import json, sys
times = [line["time"] for line in map(json.loads, open(sys.argv[1])) if line["kind"] == "flash"]
least = int(sys.argv[2])
if len(times) < least:
    sys.exit(f"{len(times)} flashes in the trace, expected at least {least}")
for i in range(3, len(times)):
    if times[i] - times[i - 3] < 1 - 1e-3:
        sys.exit(f"four flashes within a second: at {times[i - 3:i + 1]}")
print(f"{len(times)} flashes, never more than three in a second")
PY
