#!/usr/bin/env bash
# Builds SPARTA (spa_serial and spa_mpi) for the round trips of `kolv export-sparta` and
# `kolv import-sparta`, into a cache folder that is reused when its programs are there:
#   KOLV_SPARTA_DIR     the cache (default ~/.cache/kolv-sparta); programs in its bin/
#   SPARTA_SRC          a SPARTA source tree (with src/Makefile) to build from; otherwise
#                       the kit /work/shared/sparta/sparta-kit.tar.gz or
#                       ../shared/sparta/sparta-kit.tar.gz beside the repository
# Prints the bin folder on its last line; exits with status 3 when there is no source.
# spa_mpi needs Debian's openmpi-bin and libopenmpi-dev (scripts/setup.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
CACHE="${KOLV_SPARTA_DIR:-$HOME/.cache/kolv-sparta}"
BIN="$CACHE/bin"
if [ -x "$BIN/spa_serial" ] && [ -x "$BIN/spa_mpi" ]; then
  echo "$BIN"
  exit 0
fi

KIT=""
for k in /work/shared/sparta/sparta-kit.tar.gz ../shared/sparta/sparta-kit.tar.gz; do
  [ -f "$k" ] && { KIT="$k"; break; }
done
mkdir -p "$CACHE"
if [ -n "${SPARTA_SRC:-}" ] && [ -f "$SPARTA_SRC/src/Makefile" ]; then
  rm -rf "$CACHE/sparta" && cp -r "$SPARTA_SRC" "$CACHE/sparta"
elif [ -n "$KIT" ]; then
  rm -rf "$CACHE/sparta" && tar -xzf "$KIT" -C "$CACHE"
else
  echo "build-sparta.sh: no SPARTA source (neither SPARTA_SRC nor the kit sparta-kit.tar.gz)" >&2
  exit 3
fi

# Two jobs at most: the machine is shared. Output into a log; its tail on failure.
mkdir -p "$BIN"
for target in serial mpi; do
  if ! make -C "$CACHE/sparta/src" -j2 "$target" >"$CACHE/build-$target.log" 2>&1; then
    tail -20 "$CACHE/build-$target.log" >&2
    echo "build-sparta.sh: make $target failed (log in $CACHE/build-$target.log)" >&2
    exit 1
  fi
  cp "$CACHE/sparta/src/spa_$target" "$BIN/"
done
echo "$BIN"
