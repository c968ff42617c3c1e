#include "geometry/boundary_points.h"

#include <cmath>
#include <vector>

#include "geometry/cell_location.h"

namespace kolv {
namespace {

struct BoundaryPoint {
  float x, y;
  int32_t n1, n2;
  int32_t kind;  // 1 x = XMIN, 2 y = YMAX, 3 x = XMAX, 4 y = YMIN, 0 off the sides
};

// The side a point lies on, tested in the order of the kinds, a later match replacing
// an earlier one; 0 when it lies on none.
int32_t side_kind(const GeometryLevel& s, float x, float y) {
  const float t = s.geom.GEOMETRY_TOLERANCE;
  int32_t kind = 0;
  if (std::fabs(x - s.cas.XMIN) < t) kind = 1;
  if (std::fabs(y - s.cas.YMAX) < t) kind = 2;
  if (std::fabs(x - s.cas.XMAX) < t) kind = 3;
  if (std::fabs(y - s.cas.YMIN) < t) kind = 4;
  return kind;
}

int32_t cell_at(const GeometryLevel& s, float x, float y) {
  int32_t n = 0;
  FIND_CELL(s, n, x, y);
  return n;
}

// The sides walked clockwise from (XMIN, YMIN); positions whose probe a tolerance inside
// the side lies in no cell (inside a body) are left out.
void walk_sides(const GeometryLevel& s, std::vector<BoundaryPoint>& pts) {
  const CaseParams& c = s.cas;
  const GeometryState& g = s.geom;
  const float t = g.GEOMETRY_TOLERANCE, d = 10.0f * t;
  // Adds the point (x, y) of side kind; (ix, iy) points into the flow across the side.
  auto add = [&](int32_t kind, float x, float y, float ix, float iy) {
    if (cell_at(s, x + t * ix, y + t * iy) <= 0) return;
    const bool vertical = kind == 1 || kind == 3;
    const float along = vertical ? y : x, lo = vertical ? c.YMIN : c.XMIN, hi = vertical ? c.YMAX : c.XMAX;
    const float bx = x + d * ix, by = y + d * iy;  // moved into the flow
    BoundaryPoint b{x, y, 0, 0, kind};
    if (along > lo + t) b.n1 = vertical ? cell_at(s, bx, by - d) : cell_at(s, bx - d, by);
    if (along < hi - t) b.n2 = vertical ? cell_at(s, bx, by + d) : cell_at(s, bx + d, by);
    pts.push_back(b);
  };
  for (int32_t p = 1; p <= c.Y_DIVISIONS + 1; ++p)
    add(1, c.XMIN, c.YMIN + static_cast<float>(p - 1) * g.CELL_WIDTH_Y, 1.0f, 0.0f);
  for (int32_t p = 1; p <= c.X_DIVISIONS - 1; ++p)
    add(2, c.XMIN + static_cast<float>(p) * g.CELL_WIDTH_X, c.YMAX, 0.0f, -1.0f);
  for (int32_t p = 1; p <= c.Y_DIVISIONS + 1; ++p)
    add(3, c.XMAX, c.YMAX - static_cast<float>(p - 1) * g.CELL_WIDTH_Y, -1.0f, 0.0f);
  for (int32_t p = 1; p <= c.X_DIVISIONS; ++p)
    add(4, c.XMAX - static_cast<float>(p) * g.CELL_WIDTH_X, c.YMIN, 0.0f, 1.0f);
}

BoundaryPoint surface_point(const GeometryLevel& s, int32_t p, int32_t kind) {
  BoundaryPoint b{s.geom.PT_X(p), s.geom.PT_Y(p), 0, 0, kind};
  ADJACENT_CELLS(s, p, b.n1, b.n2);
  return b;
}

// Puts the points of open surface sf into the outer boundary where its first point
// meets the sides; its points on the sides, other than the ends, are left out.
void splice_open_surface(const GeometryLevel& s, int32_t sf, std::vector<BoundaryPoint>& pts) {
  const GeometryState& g = s.geom;
  const float t = g.GEOMETRY_TOLERANCE;
  const int32_t p0 = g.SURF_POINT_OFFSET(1, sf), n = s.surf.SURF_POINT_COUNT(sf);
  const float fx = g.PT_X(p0 + 1), fy = g.PT_Y(p0 + 1);
  const int32_t kind = side_kind(s, fx, fy);
  auto beyond = [&](const BoundaryPoint& b) {
    switch (kind) {
      case 1: return b.y > fy + t;
      case 2: return b.x > fx + t;
      case 3: return b.y < fy - t;
      default: return b.x < fx - t;
    }
  };
  size_t pos = 0;
  while (pos < pts.size() && !(pts[pos].kind > kind || (pts[pos].kind == kind && beyond(pts[pos])))) ++pos;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t p = p0 + i;
    const int32_t k = side_kind(s, g.PT_X(p), g.PT_Y(p));
    if (i == 1 || i == n || k == 0) pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(pos++), surface_point(s, p, k));
  }
}

}  // namespace

void ADJACENT_CELLS(const GeometryLevel& s, int32_t p, int32_t& N1, int32_t& N2) {
  const GeometryState& g = s.geom;
  const float shift = 10.0f * g.GEOMETRY_TOLERANCE;
  auto next_to = [&](int32_t e) {
    const float x = 0.5f * (g.PT_X(g.EL_PTS(EP_FIRST, e)) + g.PT_X(g.EL_PTS(EP_SECOND, e))) + shift * g.EL_DATA(ED_NX, e);
    const float y = 0.5f * (g.PT_Y(g.EL_PTS(EP_FIRST, e)) + g.PT_Y(g.EL_PTS(EP_SECOND, e))) + shift * g.EL_DATA(ED_NY, e);
    return cell_at(s, x, y);
  };
  N1 = 0;
  N2 = 0;
  bool start = false, end = false;
  for (int32_t e = 1; e <= g.ELEMENT_COUNT && !(start && end); ++e) {
    if (g.EL_PTS(EP_FIRST, e) == p) {
      N1 = next_to(e);
      start = true;
    }
    if (g.EL_PTS(EP_SECOND, e) == p) {
      N2 = next_to(e);
      end = true;
    }
  }
}

void SET_BOUNDARY_POINTS(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const int32_t ns = s.cas.SURFACE_COUNT;
  std::vector<BoundaryPoint> pts;
  pts.reserve(static_cast<size_t>(2 * (s.cas.X_DIVISIONS + s.cas.Y_DIVISIONS) + 5 + g.POINT_COUNT));
  walk_sides(s, pts);
  int32_t closed = 0;
  for (int32_t sf = 1; sf <= ns; ++sf) {
    if (g.SURF_POINT_OFFSET(2, sf) == 0)
      splice_open_surface(s, sf, pts);
    else
      ++closed;
  }
  g.POLYGON_COUNT = 1 + closed;
  g.POLYGON_TABLE.allocate({2, g.POLYGON_COUNT});
  g.POLYGON_TABLE(1, 1) = static_cast<int32_t>(pts.size());
  g.POLYGON_TABLE(2, 1) = 0;
  int32_t polygon = 1;
  for (int32_t sf = 1; sf <= ns; ++sf) {
    if (g.SURF_POINT_OFFSET(2, sf) == 0) continue;
    ++polygon;
    g.POLYGON_TABLE(1, polygon) = s.surf.SURF_POINT_COUNT(sf);
    g.POLYGON_TABLE(2, polygon) = static_cast<int32_t>(pts.size());
    for (int32_t i = 1; i <= s.surf.SURF_POINT_COUNT(sf); ++i)
      pts.push_back(surface_point(s, g.SURF_POINT_OFFSET(1, sf) + i, 0));
  }
  g.BOUNDARY_POINT_COUNT = static_cast<int32_t>(pts.size());
  g.PBPT.allocate({2, g.BOUNDARY_POINT_COUNT});
  g.NBPT.allocate({2, g.BOUNDARY_POINT_COUNT});
  for (int32_t k = 1; k <= g.BOUNDARY_POINT_COUNT; ++k) {
    const BoundaryPoint& b = pts[static_cast<size_t>(k - 1)];
    g.PBPT(1, k) = b.x;
    g.PBPT(2, k) = b.y;
    g.NBPT(1, k) = b.n1 > 0 ? g.ICELL(2, b.n1) : b.n1;
    g.NBPT(2, k) = b.n2 > 0 ? g.ICELL(2, b.n2) : b.n2;
  }
}

}  // namespace kolv
