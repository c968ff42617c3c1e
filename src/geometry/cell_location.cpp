#include "geometry/cell_location.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/line.h"

namespace kolv {

void FIND_CELL(const GeometryLevel& s, int32_t& N, float X, float Y) {
  FIND_CELL_IN_GRID_CELL(s, N, X, Y, grid_row(s, Y), grid_column(s, X));
}

void FIND_CELL_IN_GRID_CELL(const GeometryLevel& s, int32_t& N, float X, float Y, int32_t J, int32_t I) {
  const GeometryState& g = s.geom;
  const float tol = g.GEOMETRY_TOLERANCE;
  // A grid cell before the flow disturbance boundary has no list offset: no groups.
  const int32_t offset = g.IGRP(IG_OFFSET, I, J);
  const int32_t count = offset < 0 ? 0 : g.IGRP(IG_GROUPS, I, J);
  float best = 1.00001f;
  int32_t taken = 0;
  for (int32_t n = offset + 1; n <= offset + count; ++n) {
    const int32_t grp = g.INDIV(n);
    if (grp > g.ELEMENT_COUNT) {
      // The wedge of a corner is narrow: its side lines reject most points before the
      // distance is needed.
      const int32_t v = grp - g.ELEMENT_COUNT;
      if (!(line_value(g.VG_SIDE1, v, X, Y) + tol > 0.0f && line_value(g.VG_SIDE2, v, X, Y) + tol > 0.0f)) continue;
      const int32_t p = g.VG_PT(v);
      const float dx = X - g.PT_X(p), dy = Y - g.PT_Y(p);
      const float d = std::sqrt(dx * dx + dy * dy) / s.surf.SURF_DEPTH(g.PT_SURF(p));
      if (d <= best) {
        best = d;
        taken = grp;
      }
    } else if (line_value(g.EL_SIDE1, grp, X, Y) + tol > 0.0f && line_value(g.EL_SIDE2, grp, X, Y) + tol > 0.0f) {
      const float depth = s.surf.SURF_DEPTH(g.PT_SURF(g.EL_PTS(EP_FIRST, grp)));
      const float d = line_value(g.EL_DATA, grp, X, Y) / (depth * g.EL_DATA(ED_LENGTH, grp));
      if (d > -1.0E-5f && d <= best) {
        best = d;
        taken = grp;
      }
    }
  }
  if (taken == 0) {
    N = g.IGRP(IG_LEVEL, I, J) < 1 ? -1 : (J - 1) * s.cas.X_DIVISIONS + I;
    return;
  }
  const int32_t sf = taken > g.ELEMENT_COUNT ? g.PT_SURF(g.VG_PT(taken - g.ELEMENT_COUNT))
                                             : g.PT_SURF(g.EL_PTS(EP_FIRST, taken));
  int32_t k = static_cast<int32_t>(1000.0f * best);
  k = k < 1 ? 1 : (k > 1000 ? 1000 : k);
  N = g.IPC(taken) + g.LAYER_TABLE(k, sf);
}

bool far_from_surfaces(const GeometryLevel& s, int32_t i, int32_t j) {
  const GeometryState& g = s.geom;
  const int32_t level = g.IGRP(IG_LEVEL, i, j);
  if (level > g.MAX_GROUP_LEVEL + 1) return true;
  // Nearer the surfaces, a grid cell in the flow (not cut, not buried) that holds no group
  // is one whole cell, and no element passes through it. The border rows and columns are
  // left out: the sides of the working section pass through them, and there a move that
  // ends outside the section keeps the side check of the cells near the surfaces.
  const bool border = i == 1 || j == 1 || i == s.cas.X_DIVISIONS || j == s.cas.Y_DIVISIONS;
  return level >= 1 && g.IGRP(IG_GROUPS, i, j) == 0 && !border;
}

namespace {

// The floats in the order of their values, as integers (and back), for a bisection over
// every float between two values.
int64_t float_key(float x) {
  int32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : bits;
}

float key_float(int64_t key) {
  const int32_t bits = key < 0 ? static_cast<int32_t>(-key) | std::numeric_limits<int32_t>::min()
                               : static_cast<int32_t>(key);
  float x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Edges of the grid columns (or rows) as `index` numbers them: edge k is the least float
// with index at least k, edge 1 minus and edge count + 1 plus infinity. The index is a
// rounded but non-decreasing function of the coordinate, so each edge is found exactly
// by bisection between `low` and `high`, where the index is 1 and the count.
template <class Index>
std::vector<float> grid_edges(int32_t count, float low, float high, Index index) {
  std::vector<float> edge(static_cast<size_t>(count) + 2, -std::numeric_limits<float>::infinity());
  edge[static_cast<size_t>(count) + 1] = std::numeric_limits<float>::infinity();
  for (int32_t k = 2; k <= count; ++k) {
    int64_t below = float_key(low), at = float_key(high);  // index(below) < k <= index(at)
    while (at - below > 1) {
      const int64_t mid = below + (at - below) / 2;
      (index(key_float(mid)) < k ? below : at) = mid;
    }
    edge[static_cast<size_t>(k)] = key_float(at);
  }
  return edge;
}

// The active cell of grid cell (i, j) when it lies in the grid, far from every surface
// and downstream of the flow disturbance boundary; 0 otherwise.
int32_t far_cell_in_flow(const GeometryLevel& s, int32_t i, int32_t j) {
  const GeometryState& g = s.geom;
  if (i < 1 || i > s.cas.X_DIVISIONS || j < 1 || j > s.cas.Y_DIVISIONS) return 0;
  if (!far_from_surfaces(s, i, j) || g.IGRP(IG_OFFSET, i, j) == IG_BEFORE_DISTURBANCE) return 0;
  const int32_t c = g.ICELL(2, (j - 1) * s.cas.X_DIVISIONS + i);
  return c > 0 ? c : 0;
}

// The neighbours of far cell c, in grid cell (i, j), that a molecule may cross into.
void set_far_neighbours(GeometryLevel& s, int32_t c, int32_t i, int32_t j) {
  GeometryState& g = s.geom;
  for (int32_t dj = -1; dj <= 1; ++dj)
    for (int32_t di = -1; di <= 1; ++di) {
      int32_t a = far_cell_in_flow(s, i + di, j + dj);
      if (di != 0 && dj != 0 && (far_cell_in_flow(s, i + di, j) == 0 || far_cell_in_flow(s, i, j + dj) == 0)) a = 0;
      g.FAR_NEIGHBOUR(5 + di + 3 * dj, c) = a;
    }
  g.FAR_NEIGHBOUR(5, c) = c;
}

}  // namespace

void set_far_boxes(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const CaseParams& p = s.cas;
  const float inf = std::numeric_limits<float>::infinity();
  g.FAR_BOX.allocate({4, g.CELL_COUNT});
  g.FAR_NEIGHBOUR.allocate({9, g.CELL_COUNT});
  for (int32_t c = 1; c <= g.CELL_COUNT; ++c) {
    g.FAR_BOX(1, c) = g.FAR_BOX(3, c) = inf;
    g.FAR_BOX(2, c) = g.FAR_BOX(4, c) = -inf;
  }
  const std::vector<float> xe = grid_edges(p.X_DIVISIONS, p.XMIN - g.FLOW_WIDTH, p.XMAX + g.FLOW_WIDTH,
                                           [&s](float x) { return grid_column(s, x); });
  const std::vector<float> ye = grid_edges(p.Y_DIVISIONS, p.YMIN - g.FLOW_HEIGHT, p.YMAX + g.FLOW_HEIGHT,
                                           [&s](float y) { return grid_row(s, y); });
  for (int32_t j = 1; j <= p.Y_DIVISIONS; ++j) {
    for (int32_t i = 1; i <= p.X_DIVISIONS; ++i) {
      const int32_t c = g.ICELL(2, (j - 1) * p.X_DIVISIONS + i);
      if (c < 1 || !far_from_surfaces(s, i, j)) continue;
      g.FAR_BOX(1, c) = xe[static_cast<size_t>(i)];
      g.FAR_BOX(2, c) = xe[static_cast<size_t>(i) + 1];
      g.FAR_BOX(3, c) = ye[static_cast<size_t>(j)];
      g.FAR_BOX(4, c) = ye[static_cast<size_t>(j) + 1];
      set_far_neighbours(s, c, i, j);
    }
  }
}

}  // namespace kolv
