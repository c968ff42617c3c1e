#pragma once
// The boundary polygons of the flowfield output: the outer boundary of the flow region
// (polygon 1) and every closed surface, each point with the active cells on its two sides.
#include <cstdint>

#include "geometry/geometry_state.h"

namespace kolv {

// Builds the polygons, PBPT and NBPT (after the cells exist).
void SET_BOUNDARY_POINTS(GeometryLevel& s);

// For global surface point p: N1 = the cell number next to the element that starts at p,
// N2 = that next to the element that ends at p; 0 when there is no such element.
void ADJACENT_CELLS(const GeometryLevel& s, int32_t p, int32_t& N1, int32_t& N2);

}  // namespace kolv
