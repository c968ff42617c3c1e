#!/bin/bash
# Molecule moves per CPU second of the time loop, measured as a user runs the program
# (`kolv run`, summary line), on three cases made from the default example:
#   default        examples/cylinder as it is, --steps 3000 (--outputs 200 with --long)
#   large          100 megabytes instead of 10, --outputs 40 to reach the steady flow after
#                  the molecule increase, then measured on --continue --outputs 4
#   axisymmetric   flow-type line set to 1 (axially symmetric, radially weighted), --steps 3000
# Usage: bench/speed.sh [--long] [--only default|large|axisymmetric] [KOLV_BINARY]
# The large case takes long (its first part runs about 40 outputs of ten times the
# molecules). CPU times on a shared machine drift: compare builds by interleaved runs.
set -euo pipefail

long=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --long) long=1; shift ;;
    --only) only="$2"; shift 2 ;;
    *) break ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
kolv="${1:-$root/build/kolv}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The default example's KOLV.DAT with the megabytes and the flow type replaced.
make_case() {  # folder megabytes flow_type
  mkdir -p "$1"
  awk -v mb="$2" -v ft="$3" '
    { line[NR] = $0 }
    END {
      for (i = 1; i <= NR; ++i) {
        if (line[i - 1] ~ /The number of Megabytes/) print mb
        else if (line[i + 1] ~ /0 for plane flow, 1 for axi-symmetric/) print ft
        else print line[i]
      }
    }' "$root/examples/cylinder/KOLV.DAT" > "$1/KOLV.DAT"
}

# The moves per CPU second of a `kolv run` (its summary line).
rate() {
  local line
  line="$("$kolv" run "$@" 2>/dev/null | grep '^summary:')"
  echo "${line##*moves_per_cpu_second=}" | awk '{ print $1 }'
}

report() {  # name rate molecules-hint
  printf '%-14s %12s moves per CPU second  (%s)\n' "$1" "$2" "$3"
}

if [ -z "$only" ] || [ "$only" = default ]; then
  make_case "$work/default" "    10.0000" "           0"
  if [ "$long" = 1 ]; then
    report default "$(rate "$work/default" --outputs 200)" "--outputs 200"
  else
    report default "$(rate "$work/default" --steps 3000)" "--steps 3000"
  fi
fi
if [ -z "$only" ] || [ "$only" = large ]; then
  make_case "$work/large" "    100.000" "           0"
  "$kolv" run "$work/large" --outputs 40 > /dev/null 2>&1
  report large "$(rate "$work/large" --continue --outputs 4)" "100 MB, --continue --outputs 4 after --outputs 40"
fi
if [ -z "$only" ] || [ "$only" = axisymmetric ]; then
  make_case "$work/axisymmetric" "    10.0000" "           1"
  report axisymmetric "$(rate "$work/axisymmetric" --steps 3000)" "--steps 3000"
fi
