#!/usr/bin/env bash
# Fails, naming them, on includes that climb out of their folder ("../"): a path relative to the including
# file is found beside it, without the include path, and would step over the layers.
set -euo pipefail
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' "$@"; then exit 1; fi
