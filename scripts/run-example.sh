#!/usr/bin/env bash
# Sets everything up and runs the default example case (a cylinder in a Mach 4 stream of
# air) without a display. The run works in a copy of the case: runs/cylinder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p runs/cylinder
cp examples/cylinder/KOLV.DAT runs/cylinder/KOLV.DAT
./build/kolv run runs/cylinder --new --outputs "${1:-20}" --images
echo "Results are in runs/cylinder: VESKSU.TEC, VESKFF.TEC (surface, flowfield) for Tecplot; VESKSU.vtp, VESKFF.vti for ParaView and VisIt; VESKSU.csv for pandas;"
echo "KOLV0001.PNG ... pictures of the displays at each output."
