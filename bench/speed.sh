#!/bin/bash
# Molecule moves per CPU second of the time loop, measured as a user runs the program
# (`kolv run`, summary line), on three cases made from the default example:
#   default        examples/cylinder as it is, --steps 3000 (--outputs 200 with --long)
#   large          100 megabytes instead of 10, --outputs 40 to reach the steady flow after
#                  the molecule increase, then measured on --continue --outputs 4
#   axisymmetric   flow-type line set to 1 (axially symmetric, radially weighted), --steps 3000
# Usage: bench/speed.sh [--long] [--only default|large|axisymmetric]
#                        [--against OTHER_BINARY [--pairs N]] [KOLV_BINARY]
# The large case takes long (its first part runs about 40 outputs of ten times the
# molecules). CPU times on a shared machine drift by tens of per cent: compare two builds
# with --against, which runs each case N times (default 5) with both, one build after the
# other on one core, the first build alternating, and prints each build's median rate
# and the median of the ratios within the pairs (KOLV_BINARY over OTHER_BINARY).
set -euo pipefail

long=0
only=""
other=""
pairs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --long) long=1; shift ;;
    --only) only="$2"; shift 2 ;;
    --against) other="$2"; shift 2 ;;
    --pairs) pairs="$2"; shift 2 ;;
    *) break ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
kolv="${1:-$root/build/kolv}"
one_core=()
if [ -n "$other" ] && command -v taskset > /dev/null; then one_core=(taskset -c 0); fi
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

# The moves per CPU second of a `kolv run` of a fresh copy of a case folder (its summary
# line): binary, folder, run options.
rate() {
  local binary="$1" folder="$2" line
  shift 2
  rm -rf "$work/run"
  cp -r "$folder" "$work/run"
  line="$("${one_core[@]}" "$binary" run "$work/run" "$@" 2>/dev/null | grep '^summary:')"
  echo "${line##*moves_per_cpu_second=}" | awk '{ print $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.10g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One case: its rate, or with --against the medians of both builds and of the pair ratios.
measure() {  # name hint folder run-options...
  local name="$1" hint="$2" folder="$3" a b i ratios="" as="" bs=""
  shift 3
  if [ -z "$other" ]; then
    printf '%-14s %12s moves per CPU second  (%s)\n' "$name" "$(rate "$kolv" "$folder" "$@")" "$hint"
    return
  fi
  for ((i = 1; i <= pairs; ++i)); do
    if ((i % 2)); then a="$(rate "$kolv" "$folder" "$@")"; b="$(rate "$other" "$folder" "$@")"
    else b="$(rate "$other" "$folder" "$@")"; a="$(rate "$kolv" "$folder" "$@")"; fi
    as="$as$a"$'\n'; bs="$bs$b"$'\n'
    ratios="$ratios$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"$'\n'
  done
  printf '%-14s %12s against %12s moves per CPU second, ratio %.3f (median of %d pairs; %s)\n' "$name" \
    "$(printf '%s' "$as" | median)" "$(printf '%s' "$bs" | median)" "$(printf '%s' "$ratios" | median)" \
    "$pairs" "$hint"
}

if [ -z "$only" ] || [ "$only" = default ]; then
  make_case "$work/default" "    10.0000" "           0"
  if [ "$long" = 1 ]; then
    measure default "--outputs 200" "$work/default" --outputs 200
  else
    measure default "--steps 3000" "$work/default" --steps 3000
  fi
fi
if [ -z "$only" ] || [ "$only" = large ]; then
  make_case "$work/large" "    100.000" "           0"
  "$kolv" run "$work/large" --outputs 40 > /dev/null 2>&1
  measure large "100 MB, --continue --outputs 4 after --outputs 40" "$work/large" --continue --outputs 4
fi
if [ -z "$only" ] || [ "$only" = axisymmetric ]; then
  make_case "$work/axisymmetric" "    10.0000" "           1"
  measure axisymmetric "--steps 3000" "$work/axisymmetric" --steps 3000
fi
