#include "geometry/cell_location.h"

#include <cmath>

#include "geometry/line.h"

namespace kolv {

void FIND_CELL(const State& s, int32_t& N, float X, float Y) {
  FIND_CELL_IN_GRID_CELL(s, N, X, Y, grid_row(s, Y), grid_column(s, X));
}

void FIND_CELL_IN_GRID_CELL(const State& s, int32_t& N, float X, float Y, int32_t J, int32_t I) {
  const GeometryState& g = s.geom;
  const float tol = g.GEOMETRY_TOLERANCE;
  // A grid cell before the flow disturbance boundary has no list offset: no groups.
  const int32_t offset = g.IGRP(2, I, J);
  const int32_t count = offset < 0 ? 0 : g.IGRP(1, I, J);
  float best = 1.00001f;
  int32_t taken = 0;
  for (int32_t n = offset + 1; n <= offset + count; ++n) {
    const int32_t grp = g.INDIV(n);
    if (grp > g.ELEMENT_COUNT) {
      const int32_t v = grp - g.ELEMENT_COUNT;
      const int32_t p = g.VG_PT(v);
      const float dx = X - g.PT_X(p), dy = Y - g.PT_Y(p);
      const float d = std::sqrt(dx * dx + dy * dy) / g.SURF_DEPTH(g.PT_SURF(p));
      if (d <= best && line_value(g.VG_SIDE1, v, X, Y) + tol > 0.0f && line_value(g.VG_SIDE2, v, X, Y) + tol > 0.0f) {
        best = d;
        taken = grp;
      }
    } else if (line_value(g.EL_SIDE1, grp, X, Y) + tol > 0.0f && line_value(g.EL_SIDE2, grp, X, Y) + tol > 0.0f) {
      const float depth = g.SURF_DEPTH(g.PT_SURF(g.EL_PTS(1, grp)));
      const float d = line_value(g.EL_DATA, grp, X, Y) / (depth * g.EL_DATA(ED_LENGTH, grp));
      if (d > -1.0E-5f && d <= best) {
        best = d;
        taken = grp;
      }
    }
  }
  if (taken == 0) {
    N = g.IGRP(3, I, J) < 1 ? -1 : (J - 1) * s.cas.X_DIVISIONS + I;
    return;
  }
  const int32_t sf = taken > g.ELEMENT_COUNT ? g.PT_SURF(g.VG_PT(taken - g.ELEMENT_COUNT))
                                             : g.PT_SURF(g.EL_PTS(1, taken));
  int32_t k = static_cast<int32_t>(1000.0f * best);
  k = k < 1 ? 1 : (k > 1000 ? 1000 : k);
  N = g.IPC(taken) + g.LAYER_TABLE(k, sf);
}

}  // namespace kolv
