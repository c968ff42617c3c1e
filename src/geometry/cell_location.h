#pragma once
// Locating a point in its cell: the grid cell from the grid index rule, then the nearest
// surface-region group of that grid cell that contains the point.
#include <cstdint>

#include "geometry/geometry_state.h"

namespace kolv {

// Grid column of x: INT(X_DIVISIONS (x - XMIN + tolerance) / FLOW_WIDTH + 1), limited
// to 1..X_DIVISIONS, so points outside the working section get the border column.
inline int32_t grid_column(const GeometryLevel& s, float x) {
  const int32_t i = static_cast<int32_t>(static_cast<float>(s.cas.X_DIVISIONS) *
                                             (x - s.cas.XMIN + s.geom.GEOMETRY_TOLERANCE) / s.geom.FLOW_WIDTH +
                                         1.0f);
  return i < 1 ? 1 : (i > s.cas.X_DIVISIONS ? s.cas.X_DIVISIONS : i);
}

// Grid row of y, likewise.
inline int32_t grid_row(const GeometryLevel& s, float y) {
  const int32_t j = static_cast<int32_t>(static_cast<float>(s.cas.Y_DIVISIONS) *
                                             (y - s.cas.YMIN + s.geom.GEOMETRY_TOLERANCE) / s.geom.FLOW_HEIGHT +
                                         1.0f);
  return j < 1 ? 1 : (j > s.cas.Y_DIVISIONS ? s.cas.Y_DIVISIONS : j);
}

// Whether grid cell (i, j) is far from every surface: a molecule moving within it, or into
// a neighbouring grid cell that is also far, meets no surface element and stays in one
// whole cell of each grid cell.
bool far_from_surfaces(const GeometryLevel& s, int32_t i, int32_t j);

// Sets FAR_BOX and FAR_NEIGHBOUR from the grid, the level codes and the active cell numbers.
void set_far_boxes(GeometryLevel& s);

// N = the cell number of the cell holding (X, Y), or -1 when the point is not in the flow.
void FIND_CELL(const GeometryLevel& s, int32_t& N, float X, float Y);

// The same for a point known to lie in grid cell column I, row J.
void FIND_CELL_IN_GRID_CELL(const GeometryLevel& s, int32_t& N, float X, float Y, int32_t J, int32_t I);

}  // namespace kolv
