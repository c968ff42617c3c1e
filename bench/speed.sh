#!/bin/bash
# Molecule moves per CPU second and per wall second of the time loop, measured as a user
# runs the program (`kolv run`, summary line), on three cases made from the default example:
#   default        examples/cylinder as it is, --steps 3000 (--outputs 200 with --long)
#   large          100 megabytes instead of 10, --outputs 40 to reach the steady flow after
#                  the molecule increase, then measured on --continue --outputs 4
#   axisymmetric   flow-type line set to 1 (axially symmetric, radially weighted), --steps 3000
# Usage: bench/speed.sh [--long] [--only default|large|axisymmetric]
#                        [--against OTHER_BINARY] [--scaling "1 2 4 8"] [--pairs N] [KOLV_BINARY]
# The large case takes long (its first part runs about 40 outputs of ten times the
# molecules). Each case runs N interleaved pairs (default 3) with --threads 1 and
# --threads 2, the order alternating, and prints the median rate per CPU second of one
# thread, the median rates per wall second of both, the median of the ratios 2 threads /
# 1 thread of the wall rates within the pairs, and likewise the CPU time per move.
# CPU times on a shared machine drift by tens of per cent: compare two builds
# with --against, which runs each case N times (default 5) with both, one build after the
# other on one core, the first build alternating, and prints each build's median rate
# and the median of the ratios within the pairs (KOLV_BINARY over OTHER_BINARY).
# --scaling runs each case with each number of threads of the list, in N rounds (default 3,
# the order turned by one from round to round), and prints the median rate per wall second
# of each number and its ratio to that of the first.
set -euo pipefail

long=0
only=""
other=""
scaling_list=""
pairs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --long) long=1; shift ;;
    --only) only="$2"; shift 2 ;;
    --against) other="$2"; shift 2 ;;
    --pairs) pairs="$2"; shift 2 ;;
    --scaling) scaling_list="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$pairs" ]; then pairs=$([ -n "$other" ] && echo 5 || echo 3); fi
root="$(cd "$(dirname "$0")/.." && pwd)"
kolv="${1:-$root/build/kolv}"
# Builds are compared on one thread (KOLV_THREADS, which builds without threads ignore),
# on one core where taskset can say which.
one_core=()
if [ -n "$other" ]; then
  export KOLV_THREADS=1
  if command -v taskset > /dev/null; then one_core=(taskset -c 0); fi
fi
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

# The moves per CPU second and per wall second of a `kolv run` of a fresh copy of a case
# folder (its summary line): binary, folder, run options.
rates() {
  local binary="$1" folder="$2" line
  shift 2
  rm -rf "$work/run"
  cp -r "$folder" "$work/run"
  line="$("${one_core[@]}" "$binary" run "$work/run" "$@" 2>/dev/null | grep '^summary:')"
  echo "$(echo "${line##*moves_per_cpu_second=}" | awk '{ print $1 }') $(echo "${line##*moves_per_wall_second=}" | awk '{ print $1 }')"
}
rate() { rates "$@" | awk '{ print $1 }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.10g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One case in interleaved pairs of one and two threads: the medians of the rates and of
# the pair ratios.
threads() {  # name hint folder run-options...
  local name="$1" hint="$2" folder="$3" a b i cpu1="" wall1="" wall2="" walls="" cpus=""
  shift 3
  for ((i = 1; i <= pairs; ++i)); do
    if ((i % 2)); then a="$(rates "$kolv" "$folder" --threads 1 "$@")"; b="$(rates "$kolv" "$folder" --threads 2 "$@")"
    else b="$(rates "$kolv" "$folder" --threads 2 "$@")"; a="$(rates "$kolv" "$folder" --threads 1 "$@")"; fi
    cpu1="$cpu1${a% *}"$'\n'; wall1="$wall1${a#* }"$'\n'; wall2="$wall2${b#* }"$'\n'
    walls="$walls$(awk -v a="${a#* }" -v b="${b#* }" 'BEGIN { print b / a }')"$'\n'
    cpus="$cpus$(awk -v a="${a% *}" -v b="${b% *}" 'BEGIN { print a / b }')"$'\n'
  done
  printf '%-14s %12s moves per CPU second (1 thread); per wall second %s (1 thread) and %s (2 threads),' \
    "$name" "$(printf '%s' "$cpu1" | median)" "$(printf '%s' "$wall1" | median)" "$(printf '%s' "$wall2" | median)"
  printf ' ratio 2/1 %.3f; CPU per move 2/1 %.3f (medians of %d interleaved pairs; %s)\n' \
    "$(printf '%s' "$walls" | median)" "$(printf '%s' "$cpus" | median)" "$pairs" "$hint"
}

# One case with each number of threads of the --scaling list, in rounds: the median rate
# per wall second of each number, and its ratio to the first number's.
scaling() {  # name hint folder run-options...
  local name="$1" hint="$2" folder="$3" i j k n first=""
  shift 3
  local -a list walls=()
  read -r -a list <<< "$scaling_list"
  for ((i = 0; i < pairs; ++i)); do
    for ((j = 0; j < ${#list[@]}; ++j)); do
      k=$(((i + j) % ${#list[@]}))
      walls[k]="${walls[k]:-}$(rates "$kolv" "$folder" --threads "${list[k]}" "$@" | awk '{ print $2 }')"$'\n'
    done
  done
  printf '%-14s moves per wall second (medians of %d rounds; %s):' "$name" "$pairs" "$hint"
  for ((k = 0; k < ${#list[@]}; ++k)); do
    n="$(printf '%s' "${walls[k]}" | median)"
    first="${first:-$n}"
    printf ' %s threads %.4g (%.2f)' "${list[k]}" "$n" "$(awk -v a="$n" -v b="$first" 'BEGIN { print a / b }')"
  done
  printf '\n'
}

# One case: its rates with one and two threads, or with --against the medians of both
# builds and of the pair ratios.
measure() {  # name hint folder run-options...
  local name="$1" hint="$2" folder="$3" a b i ratios="" as="" bs=""
  shift 3
  if [ -n "$scaling_list" ]; then
    scaling "$name" "$hint" "$folder" "$@"
    return
  fi
  if [ -z "$other" ]; then
    threads "$name" "$hint" "$folder" "$@"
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
