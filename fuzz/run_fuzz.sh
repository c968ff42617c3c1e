#!/usr/bin/env bash
# Runs one fuzzing target for a bounded time on a fresh copy of its seed corpus:
#   run_fuzz.sh TARGET SEED_DIR SECONDS
# The random seed is fixed, so a run explores the same inputs in the same order on every
# machine (how far it gets depends on the machine's speed); longer runs with other seeds
# are done by hand (-seed=N). Fails, printing the report and keeping the crashing input
# in the build folder, when the target finds a crash, a sanitizer report or a hang.
set -euo pipefail
target=$1 seeds=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
if [ -d "$seeds" ]; then
  cp "$seeds"/* "$work/corpus/"
else  # the target makes its own seed
  KOLV_FUZZ_SEED="$work/corpus/seed" "$target" -runs=0 "$work/corpus" >/dev/null 2>&1
fi
status=0
"$target" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=4000000 \
  -artifact_prefix="$(dirname "$target")/crash-$(basename "$target")-" "$work/corpus" >"$work/log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -v '^#[0-9]' "$work/log" | tail -60
  exit "$status"
fi
tail -3 "$work/log"
