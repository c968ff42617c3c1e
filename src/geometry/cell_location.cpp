#include "geometry/cell_location.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geometry/line.h"

namespace kolv {

void FIND_CELL(const State& s, int32_t& N, float X, float Y) {
  FIND_CELL_IN_GRID_CELL(s, N, X, Y, grid_row(s, Y), grid_column(s, X));
}

void FIND_CELL_IN_GRID_CELL(const State& s, int32_t& N, float X, float Y, int32_t J, int32_t I) {
  const GeometryState& g = s.geom;
  const int32_t r = g.RASTER_INDEX(1, I, J);
  if (r > 0) {
    constexpr int32_t R = GeometryState::RASTER_DIVISIONS;
    // The point's place in the raster, in squares (false for a point outside it, or NaN).
    const float a = (X - g.RASTER_X0) * g.RASTER_SCALE_X - static_cast<float>((I - 1) * R);
    const float b = (Y - g.RASTER_Y0) * g.RASTER_SCALE_Y - static_cast<float>((J - 1) * R);
    if (a >= 0.0f && a < static_cast<float>(R) && b >= 0.0f && b < static_cast<float>(R)) {
      const int32_t k = g.CELL_RASTER(1 + static_cast<int32_t>(a) + R * static_cast<int32_t>(b), r);
      if (k != 0) {
        N = g.RASTER_CELLS(g.RASTER_INDEX(2, I, J) + k);
        return;
      }
    }
  }
  find_cell_by_groups(s, N, X, Y, J, I);
}

void find_cell_by_groups(const State& s, int32_t& N, float X, float Y, int32_t J, int32_t I) {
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
      // The wedge of a corner is narrow: its side lines reject most points before the
      // distance is needed.
      const int32_t v = grp - g.ELEMENT_COUNT;
      if (!(line_value(g.VG_SIDE1, v, X, Y) + tol > 0.0f && line_value(g.VG_SIDE2, v, X, Y) + tol > 0.0f)) continue;
      const int32_t p = g.VG_PT(v);
      const float dx = X - g.PT_X(p), dy = Y - g.PT_Y(p);
      const float d = std::sqrt(dx * dx + dy * dy) / g.SURF_DEPTH(g.PT_SURF(p));
      if (d <= best) {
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

namespace {

// A box of reals, and an interval.
struct Box {
  double xl, xh, yl, yh;
};
struct Range {
  double lo, hi;
};

// The values that the float evaluation of line n plus t takes over box b: the exact range
// of the linear function, widened by a bound on the rounding of the float sums and products.
Range line_range(const Array2<float>& lines, int32_t n, const Box& b, float t) {
  const double A = lines(1, n), B = lines(2, n), C = static_cast<double>(lines(3, n)) + t;
  const double x1 = A * b.xl, x2 = A * b.xh, y1 = B * b.yl, y2 = B * b.yh;
  const double size = std::max(std::fabs(x1), std::fabs(x2)) + std::max(std::fabs(y1), std::fabs(y2)) +
                      std::fabs(static_cast<double>(lines(3, n))) + std::fabs(static_cast<double>(t));
  const double err = 1.0e-6 * size;
  return {std::min(x1, x2) + std::min(y1, y2) + C - err, std::max(x1, x2) + std::max(y1, y2) + C + err};
}

// What the search through the groups makes of one group over a box: whether the point
// lies in the group's strip or wedge (and past its inner limit) everywhere, nowhere or in
// part of the box, and the range of its depth fraction d.
enum class Reach { NOWHERE, EVERYWHERE, PART };
struct GroupRange {
  Reach reach = Reach::NOWHERE;
  Range d{0, 0};
  int32_t surface = 0;
};

Reach side_reach(const Array2<float>& side1, const Array2<float>& side2, int32_t n, const Box& b, float tol) {
  const Range r1 = line_range(side1, n, b, tol), r2 = line_range(side2, n, b, tol);
  if (r1.hi <= 0.0 || r2.hi <= 0.0) return Reach::NOWHERE;
  return r1.lo > 0.0 && r2.lo > 0.0 ? Reach::EVERYWHERE : Reach::PART;
}

GroupRange group_range(const GeometryState& g, int32_t grp, const Box& b) {
  const float tol = g.GEOMETRY_TOLERANCE;
  GroupRange gr;
  if (grp > g.ELEMENT_COUNT) {
    const int32_t v = grp - g.ELEMENT_COUNT, p = g.VG_PT(v);
    gr.reach = side_reach(g.VG_SIDE1, g.VG_SIDE2, v, b, tol);
    gr.surface = g.PT_SURF(p);
    const double px = g.PT_X(p), py = g.PT_Y(p), depth = g.SURF_DEPTH(gr.surface);
    const double nx = std::max({b.xl - px, 0.0, px - b.xh}), ny = std::max({b.yl - py, 0.0, py - b.yh});
    const double fx = std::max(std::fabs(b.xl - px), std::fabs(b.xh - px));
    const double fy = std::max(std::fabs(b.yl - py), std::fabs(b.yh - py));
    const double hi = std::sqrt(fx * fx + fy * fy) / depth;
    const double err = 1.0e-6 * ((std::max(std::fabs(b.xl), std::fabs(b.xh)) + std::fabs(px) +
                                  std::max(std::fabs(b.yl), std::fabs(b.yh)) + std::fabs(py)) / depth + hi);
    gr.d = {std::sqrt(nx * nx + ny * ny) / depth - err, hi + err};
    return gr;
  }
  gr.reach = side_reach(g.EL_SIDE1, g.EL_SIDE2, grp, b, tol);
  gr.surface = g.PT_SURF(g.EL_PTS(1, grp));
  const float denominator = g.SURF_DEPTH(gr.surface) * g.EL_DATA(ED_LENGTH, grp);
  const Range l = line_range(g.EL_DATA, grp, b, 0.0f);
  const double d1 = l.lo / denominator, d2 = l.hi / denominator;
  const double err = 1.0e-6 * std::max(std::fabs(d1), std::fabs(d2));
  gr.d = {std::min(d1, d2) - err, std::max(d1, d2) + err};
  // Only a point past the inner limit of the strip takes part.
  const double inner = -1.0E-5f;
  if (gr.d.hi <= inner) gr.reach = Reach::NOWHERE;
  else if (gr.d.lo <= inner && gr.reach == Reach::EVERYWHERE) gr.reach = Reach::PART;
  return gr;
}

// The cell number that the search through the groups gives at every point of box b in
// grid cell (i, j) (-1: no cell), or 0 when it may differ within the box. The nearest group
// takes the point; one group is nearest everywhere when its depth fractions all lie below
// those of every other group that may take part.
int32_t uniform_cell(const State& s, int32_t i, int32_t j, const Box& b) {
  const GeometryState& g = s.geom;
  const int32_t offset = g.IGRP(2, i, j), count = g.IGRP(1, i, j);
  const double limit = 1.00001f;  // the search's starting bound of d
  GroupRange best;
  int32_t taken = 0;
  for (int32_t n = offset + 1; n <= offset + count; ++n) {  // the group that is nearest for sure
    const GroupRange gr = group_range(g, g.INDIV(n), b);
    if (gr.reach == Reach::EVERYWHERE && (taken == 0 || gr.d.hi < best.d.hi)) {
      best = gr;
      taken = g.INDIV(n);
    }
  }
  const double below = taken == 0 ? limit : best.d.hi;  // what another group must stay above
  if (taken != 0 && !(best.d.hi <= limit)) return 0;
  for (int32_t n = offset + 1; n <= offset + count; ++n) {
    if (g.INDIV(n) == taken) continue;
    const GroupRange gr = group_range(g, g.INDIV(n), b);
    if (gr.reach != Reach::NOWHERE && !(gr.d.lo > below)) return 0;
  }
  if (taken == 0) return g.IGRP(3, i, j) < 1 ? -1 : (j - 1) * s.cas.X_DIVISIONS + i;
  // The layer from d: k = INT(1000 d), limited to 1..1000, the same layer over the range.
  const auto layer_index = [](double d) {
    const double k = std::floor(1000.0 * d);
    return static_cast<int32_t>(std::min(1000.0, std::max(1.0, k)));
  };
  const int32_t k1 = layer_index(best.d.lo - 0.001), k2 = layer_index(best.d.hi + 0.001);
  for (int32_t k = k1 + 1; k <= k2; ++k)
    if (g.LAYER_TABLE(k, best.surface) != g.LAYER_TABLE(k1, best.surface)) return 0;
  return g.IPC(taken) + g.LAYER_TABLE(k1, best.surface);
}

}  // namespace

void clear_cell_rasters(GeometryState& g) {
  g.RASTER_INDEX.allocate({2, g.IGRP.extent(1), g.IGRP.extent(2)});
  g.CELL_RASTER.release();
  g.RASTER_CELLS.release();
}

namespace {

// The k of cell n in the list of a raster, the cells from `first` on: added when new; 0
// when the list is full.
int32_t raster_code(std::vector<int32_t>& cells, size_t first, int32_t n) {
  for (size_t k = first; k < cells.size(); ++k)
    if (cells[k] == n) return static_cast<int32_t>(k - first) + 1;
  if (cells.size() - first == 255) return 0;
  cells.push_back(n);
  return static_cast<int32_t>(cells.size() - first);
}

}  // namespace

void set_cell_rasters(State& s) {
  GeometryState& g = s.geom;
  const CaseParams& p = s.cas;
  constexpr int32_t R = GeometryState::RASTER_DIVISIONS;
  g.RASTER_X0 = p.XMIN - g.GEOMETRY_TOLERANCE;
  g.RASTER_Y0 = p.YMIN - g.GEOMETRY_TOLERANCE;
  g.RASTER_SCALE_X = static_cast<float>(p.X_DIVISIONS * R) / g.FLOW_WIDTH;
  g.RASTER_SCALE_Y = static_cast<float>(p.Y_DIVISIONS * R) / g.FLOW_HEIGHT;
  clear_cell_rasters(g);
  int32_t rasters = 0;
  for (int32_t j = 1; j <= p.Y_DIVISIONS; ++j)
    for (int32_t i = 1; i <= p.X_DIVISIONS; ++i)
      if (g.IGRP(2, i, j) >= 0 && g.IGRP(1, i, j) > 0) g.RASTER_INDEX(1, i, j) = ++rasters;
  g.CELL_RASTER.allocate({R * R, rasters});
  // A square of the raster in raster units, widened by more than the rounding of the
  // float index of a point (a hundredth of a square, and the float's relative precision
  // over the whole span), so that every float point indexed to the square lies in its box.
  const auto edges = [](int32_t k, float origin, float scale, int32_t span) {
    const double widen = 0.01 + 1.0e-6 * (span + std::fabs(static_cast<double>(origin) * scale));
    return Range{origin + (k - widen) / scale, origin + (k + 1 + widen) / scale};
  };
  std::vector<int32_t> cells;
  for (int32_t j = 1; j <= p.Y_DIVISIONS; ++j)
    for (int32_t i = 1; i <= p.X_DIVISIONS; ++i) {
      const int32_t r = g.RASTER_INDEX(1, i, j);
      if (r == 0) continue;
      const size_t first = cells.size();
      g.RASTER_INDEX(2, i, j) = static_cast<int32_t>(first);
      for (int32_t b = 0; b < R; ++b)
        for (int32_t a = 0; a < R; ++a) {
          const Range x = edges((i - 1) * R + a, g.RASTER_X0, g.RASTER_SCALE_X, p.X_DIVISIONS * R);
          const Range y = edges((j - 1) * R + b, g.RASTER_Y0, g.RASTER_SCALE_Y, p.Y_DIVISIONS * R);
          const int32_t n = uniform_cell(s, i, j, Box{x.lo, x.hi, y.lo, y.hi});
          g.CELL_RASTER(1 + a + R * b, r) = static_cast<uint8_t>(n == 0 ? 0 : raster_code(cells, first, n));
        }
    }
  g.RASTER_CELLS.allocate({static_cast<int32_t>(cells.size())});
  std::copy(cells.begin(), cells.end(), g.RASTER_CELLS.data());
}

bool far_from_surfaces(const State& s, int32_t i, int32_t j) {
  const GeometryState& g = s.geom;
  const int32_t level = g.IGRP(3, i, j);
  if (level > g.MAX_GROUP_LEVEL + 1) return true;
  // Nearer the surfaces, a grid cell in the flow (not cut, not buried) that holds no group
  // is one whole cell, and no element passes through it. The border rows and columns are
  // left out: the sides of the working section pass through them, and there a move that
  // ends outside the section keeps the side check of the cells near the surfaces.
  const bool border = i == 1 || j == 1 || i == s.cas.X_DIVISIONS || j == s.cas.Y_DIVISIONS;
  return level >= 1 && g.IGRP(1, i, j) == 0 && !border;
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
int32_t far_cell_in_flow(const State& s, int32_t i, int32_t j) {
  const GeometryState& g = s.geom;
  if (i < 1 || i > s.cas.X_DIVISIONS || j < 1 || j > s.cas.Y_DIVISIONS) return 0;
  if (!far_from_surfaces(s, i, j) || g.IGRP(2, i, j) == -1) return 0;
  const int32_t c = g.ICELL(2, (j - 1) * s.cas.X_DIVISIONS + i);
  return c > 0 ? c : 0;
}

// The neighbours of far cell c, in grid cell (i, j), that a molecule may cross into.
void set_far_neighbours(State& s, int32_t c, int32_t i, int32_t j) {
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

void set_far_boxes(State& s) {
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
