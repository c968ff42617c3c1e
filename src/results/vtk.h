#pragma once
// The VTK files of an output, for ParaView and VisIt, in VTK's XML formats with
// the data appended raw (little-endian, 64-bit block headers):
//   VESKFF.vti (AF####.vti): image data over the working section at about four points
//     per grid cell width, each point carrying the flowfield columns of the cell that
//     FIND_CELL finds there, under the names of VESKFF.TEC (X and Y are that cell's
//     centroid, as in the Tecplot file); a point in the sliver of a grid cell too small
//     to be a cell of its own takes the cell of a neighbouring point; points with no
//     flow (inside a body, or in no cell) are hidden through vtkGhostType and carry zeros.
//   VESKSU.vtp (AS####.vtp): the surface elements as line cells in the x-y plane (the
//     y axis is the radius in axially symmetric flow), with the columns of VESKSU.TEC
//     and the surface number as cell data.
#include <cstdint>

#include "results/output_files.h"

namespace kolv {

struct ResultsLevel;
struct FlowLattice;

// Points of the lattice at most (a few million).
constexpr int64_t VTK_LATTICE_MAX_POINTS = 4000000;

// The lattice of the working section: four points per grid cell width in each
// direction (fewer when that exceeds the maximum), and the cell of every point.
void build_flow_lattice(const ResultsLevel& s, FlowLattice& lattice);

// Makes both files of the current output from VAR and VARS (the property tables of the
// output), appended to `out`; builds the lattice on first use.
void write_vtk_files(ResultsLevel& s, OutputFiles& out);

}  // namespace kolv
