#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "run/state.h"
#include "geometry/grid_lists.h"
#include "geometry/cell_location.h"
#include "geometry_fixture.h"

namespace kolv {
namespace {

using testing::CaseSpec;
using testing::make_case;
using testing::Points;

double total_active_volume(const State& s) {
  double v = 0;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c)
    if (s.geom.RCELL(RC_VOLUME, c) > 0) v += s.geom.RCELL(RC_VOLUME, c);
  return v;
}

int32_t grid_number(const State& s, int32_t i, int32_t j) { return (j - 1) * s.cas.X_DIVISIONS + i; }

TEST(CellStructure, WithoutSurfacesEveryGridCellIsActiveWithItsFullArea) {
  CaseSpec c;
  c.xmin = 0.5f, c.xmax = 2.5f, c.ymin = -1.0f, c.ymax = 0.6f;
  c.nx = 10, c.ny = 8;
  auto s = make_case(c);
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  EXPECT_EQ(g.CELL_NUMBER_COUNT, 80);
  EXPECT_EQ(g.CELL_COUNT, 80);
  for (int32_t i = 1; i <= 10; ++i)
    for (int32_t j = 1; j <= 8; ++j) {
      EXPECT_EQ(g.IGRP(3, i, j), 100);
      EXPECT_EQ(g.IGRP(1, i, j), 0);
      const int32_t n = grid_number(*s, i, j);
      ASSERT_EQ(g.ICELL(2, n), n);
      EXPECT_FLOAT_EQ(g.RCELL(RC_VOLUME, n), 0.2f * 0.2f);
      EXPECT_NEAR(g.RCELL(RC_CENTROID_X, n), 0.5 + 0.2 * (i - 0.5), 1e-5);
      EXPECT_NEAR(g.RCELL(RC_CENTROID_Y, n), -1.0 + 0.2 * (j - 0.5), 1e-5);
      EXPECT_FLOAT_EQ(g.RCELL(RC_FILL_FRACTION, n), 1.0f);
    }
  // Every point, inside the section or beyond it, belongs to its (clamped) grid cell.
  const float xs[] = {0.4f, 0.51f, 1.13f, 2.49f, 2.7f};
  const float ys[] = {-1.2f, -0.99f, 0.05f, 0.59f, 0.9f};
  for (float x : xs)
    for (float y : ys) {
      const int32_t i = std::clamp(static_cast<int32_t>(std::floor((x - 0.5) / 0.2)) + 1, 1, 10);
      const int32_t j = std::clamp(static_cast<int32_t>(std::floor((y + 1.0) / 0.2)) + 1, 1, 8);
      int32_t n = 0;
      FIND_CELL(*s, n, x, y);
      EXPECT_EQ(n, grid_number(*s, i, j)) << x << "," << y;
    }
}

// Closed bodies and bodies resting on a side, plane and axially symmetric.
struct BodyCase {
  std::string name;
  CaseSpec shape;
};

CaseSpec body_case(float ymin, int32_t ny, int32_t axi, Points body, int32_t bottom_side = 3) {
  CaseSpec c;
  c.ymin = ymin;
  c.ny = ny;
  c.axi = axi;
  c.sides[2] = bottom_side;
  c.surfaces.push_back({std::move(body)});
  return c;
}

Points half_disc_on_axis(double xc, double r, int n) {
  Points p;
  for (int k = 0; k <= n; ++k) p.push_back({xc + r * std::cos(M_PI * k / n), r * std::sin(M_PI * k / n)});
  p.back().second = 0.0;
  return p;
}

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// Each case is built once and shared by the tests of the suite, which only read it.
class Bodies : public ::testing::TestWithParam<BodyCase> {
 protected:
  static const State& built() {
    static std::map<std::string, std::unique_ptr<State>> cases;
    std::unique_ptr<State>& s = cases[GetParam().name];
    if (!s) {
      s = make_case(GetParam().shape);
      set_up_geometry(*s);
    }
    return *s;
  }
};

// The active volumes add up to the section less the body, within the error of the
// 100 x 100 point rule in the grid cells that the surface regions reach.
TEST_P(Bodies, ActiveVolumesAddUpToTheSectionLessTheBody) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const Points& body = c.surfaces[0].pts;
  const double w = c.xmax - c.xmin;
  const double h = std::max(s->geom.CELL_WIDTH_X, s->geom.CELL_WIDTH_Y) / 100.0;
  double expected = w * (c.ymax - c.ymin) - testing::polygon_area(body);
  double tolerance = 0.5 * testing::polygon_perimeter(body) * h;
  if (c.axi == 1) {
    expected = M_PI * (c.ymax * c.ymax - c.ymin * c.ymin) * w - testing::polygon_revolution_volume(body);
    tolerance *= 2.0 * M_PI * c.ymax;
  }
  EXPECT_NEAR(total_active_volume(*s), expected, tolerance);
}

TEST_P(Bodies, NoGridCellInsideTheBodyIsActive) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const GeometryState& g = s->geom;
  const Points& body = c.surfaces[0].pts;
  const double m = 0.05 * (g.CELL_WIDTH_X + g.CELL_WIDTH_Y);  // beyond the jitter of the element lists
  int32_t inside = 0;
  for (int32_t i = 1; i <= c.nx; ++i)
    for (int32_t j = 1; j <= c.ny; ++j) {
      const double x0 = c.xmin + (i - 1) * g.CELL_WIDTH_X - m, x1 = x0 + g.CELL_WIDTH_X + 2 * m;
      const double y0 = c.ymin + (j - 1) * g.CELL_WIDTH_Y - m, y1 = y0 + g.CELL_WIDTH_Y + 2 * m;
      if (!(testing::inside_polygon(body, x0, y0) && testing::inside_polygon(body, x1, y0) &&
            testing::inside_polygon(body, x0, y1) && testing::inside_polygon(body, x1, y1)))
        continue;
      ++inside;
      EXPECT_EQ(g.IGRP(3, i, j), 0) << i << "," << j;
      EXPECT_EQ(g.ICELL(2, grid_number(*s, i, j)), 0) << i << "," << j;
      int32_t n = 0;
      FIND_CELL(*s, n, static_cast<float>(0.5 * (x0 + x1)), static_cast<float>(0.5 * (y0 + y1)));
      EXPECT_EQ(n, -1);
    }
  EXPECT_GT(inside, 0);
}

// The layer that holds relative depth d, from the layer weights; 0 when d lies too close
// to a layer edge to tell.
int32_t expected_layer(const State& s, int32_t sf, double d) {
  double total = 0;
  for (int32_t k = 1; k <= s.surf.SURF_LAYERS(sf); ++k) total += s.surf.LAYER_WEIGHT(k, sf);
  double top = 0;
  for (int32_t k = 1; k <= s.surf.SURF_LAYERS(sf); ++k) {
    const double bottom = top;
    top += s.surf.LAYER_WEIGHT(k, sf) / total;
    if (std::fabs(d - bottom) < 0.003 && k > 1) return 0;
    if (d < top - 0.003 || k == s.surf.SURF_LAYERS(sf)) return k;
  }
  return 0;
}

TEST_P(Bodies, PointsWithinTheSurfaceDepthLieInALayerCellOfTheNearestElement) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const GeometryState& g = s->geom;
  const float depth = s->surf.SURF_DEPTH(1);
  int32_t checked = 0;
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e) {
    const float x1 = g.PT_X(g.EL_PTS(1, e)), y1 = g.PT_Y(g.EL_PTS(1, e));
    const float x2 = g.PT_X(g.EL_PTS(2, e)), y2 = g.PT_Y(g.EL_PTS(2, e));
    const float nx = g.EL_DATA(ED_NX, e), ny = g.EL_DATA(ED_NY, e);
    for (float f : {0.15f, 0.5f, 0.85f})
      for (float d : {-0.5e-5f, 0.0f, 0.1f, 0.37f, 0.62f, 0.93f, 1.000004f}) {
        const float x = x1 + f * (x2 - x1) + d * depth * nx, y = y1 + f * (y2 - y1) + d * depth * ny;
        if (x <= c.xmin || x >= c.xmax || y <= c.ymin || y >= c.ymax) continue;
        const int32_t layer = expected_layer(*s, 1, d);
        if (layer == 0) continue;
        int32_t n = 0;
        FIND_CELL(*s, n, x, y);
        ASSERT_GT(n, g.GRID_CELL_COUNT) << "element " << e << " f " << f << " d " << d;
        EXPECT_EQ(g.ICELL(1, n), e) << "f " << f << " d " << d;
        EXPECT_EQ(n - g.IPC(e), layer) << "element " << e << " f " << f << " d " << d;
        EXPECT_GT(g.ICELL(2, n), 0);
        ++checked;
      }
  }
  EXPECT_GT(checked, 0);
}

TEST_P(Bodies, CellDataAreConsistent) {
  const State* s = &built();
  const GeometryState& g = s->geom;
  for (int32_t c = 1; c <= g.CELL_COUNT; ++c) {
    EXPECT_GT(g.RCELL(RC_VOLUME, c), 0.0f);
    EXPECT_LE(g.RCELL(RC_X_LOW, c), g.RCELL(RC_CENTROID_X, c));
    EXPECT_GE(g.RCELL(RC_X_HIGH, c), g.RCELL(RC_CENTROID_X, c));
    EXPECT_LE(g.RCELL(RC_Y_LOW, c), g.RCELL(RC_CENTROID_Y, c));
    EXPECT_GE(g.RCELL(RC_Y_HIGH, c), g.RCELL(RC_CENTROID_Y, c));
    EXPECT_GT(g.RCELL(RC_FILL_FRACTION, c), 0.0f);
    EXPECT_LE(g.RCELL(RC_FILL_FRACTION, c), 1.0f + 1e-4f);
  }
  // Cut cells list their elements in ISFE, and the moves' work list has room for four.
  EXPECT_GT(g.CUT_CELL_COUNT, 0);
  EXPECT_EQ(g.ICHECK.extent(), 4 * g.ELEMENT_LIST_ROOM);
  for (int32_t n = 1; n <= g.CUT_CELL_COUNT; ++n) {
    EXPECT_GE(g.CUT_INDEX(1, n), 1);
    EXPECT_LE(g.CUT_INDEX(1, n), g.ELEMENT_LIST_ROOM);
    for (int32_t k = 1; k <= g.CUT_INDEX(1, n); ++k) {
      const int32_t e = g.ISFE(g.CUT_INDEX(2, n) + k);
      EXPECT_GE(e, 1);
      EXPECT_LE(e, g.ELEMENT_COUNT);
    }
  }
}

// Whether the segment from (x0, y0) to (x1, y1) meets the box [xl, xh] x [yl, yh]: the
// part of the segment's parameter range inside both slabs is not empty.
bool segment_meets_box(double x0, double y0, double x1, double y1, double xl, double xh, double yl, double yh) {
  double lo = 0, hi = 1;
  const auto clip = [&](double p, double d, double l, double h) {
    if (d == 0) return p >= l && p <= h;
    double a = (l - p) / d, b = (h - p) / d;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a), hi = std::min(hi, b);
    return lo <= hi;
  };
  return clip(x0, x1 - x0, xl, xh) && clip(y0, y1 - y0, yl, yh);
}

// A grid cell far from every surface is one whole active cell that no surface element
// passes through, near the body as well as beyond the reach of its layers.
TEST_P(Bodies, FarGridCellsAreWholeCellsThatNoElementCrosses) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const GeometryState& g = s->geom;
  int32_t near = 0;
  for (int32_t i = 1; i <= c.nx; ++i)
    for (int32_t j = 1; j <= c.ny; ++j) {
      const int32_t cell = g.ICELL(2, grid_number(*s, i, j));
      if (cell < 1 || !far_from_surfaces(*s, i, j)) continue;
      if (g.IGRP(3, i, j) <= g.MAX_GROUP_LEVEL + 1) ++near;
      const double xl = s->cas.XMIN + (i - 1) * static_cast<double>(g.CELL_WIDTH_X), xh = xl + g.CELL_WIDTH_X;
      const double yl = s->cas.YMIN + (j - 1) * static_cast<double>(g.CELL_WIDTH_Y), yh = yl + g.CELL_WIDTH_Y;
      for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e) {
        const int32_t p = g.EL_PTS(1, e), q = g.EL_PTS(2, e);
        ASSERT_FALSE(segment_meets_box(g.PT_X(p), g.PT_Y(p), g.PT_X(q), g.PT_Y(q), xl, xh, yl, yh))
            << "element " << e << " crosses far grid cell " << i << "," << j;
      }
      for (int32_t a = 1; a <= 5; ++a)
        for (int32_t b = 1; b <= 5; ++b) {
          int32_t n = 0;
          FIND_CELL(*s, n, static_cast<float>(xl + (xh - xl) * (a - 0.5) / 5), static_cast<float>(yl + (yh - yl) * (b - 0.5) / 5));
          ASSERT_EQ(n, grid_number(*s, i, j)) << i << "," << j;
        }
    }
  EXPECT_GT(near, 0);  // the rule reaches inside the layers' reach
}

// The box of a cell far from every surface holds exactly the floats that the grid index
// rule puts in its grid cell: its edges and the floats next to them fall on either side.
TEST_P(Bodies, FarBoxesHoldExactlyTheFloatsOfTheirGridCell) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const GeometryState& g = s->geom;
  const float inf = std::numeric_limits<float>::infinity();
  const auto below = [inf](float x) { return std::nextafter(x, -inf); };
  // Index k holds lo <= x < hi: the edges and the floats just below them fall on either side.
  const auto holds = [&](auto index, float lo, float hi, int32_t k, int32_t count) {
    if (k > 1) {
      EXPECT_EQ(index(below(lo)), k - 1);
      EXPECT_EQ(index(lo), k);
    } else {
      EXPECT_EQ(lo, -inf);  // the border columns and rows reach beyond the section
    }
    if (k < count) {
      EXPECT_EQ(index(below(hi)), k);
      EXPECT_EQ(index(hi), k + 1);
    } else {
      EXPECT_EQ(hi, inf);
    }
  };
  int32_t far = 0;
  for (int32_t i = 1; i <= c.nx; ++i)
    for (int32_t j = 1; j <= c.ny; ++j) {
      const int32_t cell = g.ICELL(2, grid_number(*s, i, j));
      if (cell < 1) continue;
      const float* b = &g.FAR_BOX(1, cell);
      if (!far_from_surfaces(*s, i, j)) {
        EXPECT_GT(b[0], b[1]) << i << "," << j;  // empty
        continue;
      }
      ++far;
      holds([s](float x) { return grid_column(*s, x); }, b[0], b[1], i, c.nx);
      holds([s](float y) { return grid_row(*s, y); }, b[2], b[3], j, c.ny);
    }
  EXPECT_GT(far, 0);
}

// A far cell lists a neighbouring grid cell's active cell exactly when a molecule may cross
// into it unchecked: that grid cell, and across a corner both grid cells beside the
// diagonal, lie far from every surface and downstream of the flow disturbance boundary.
// The cell listed is the one the cell search finds in that grid cell, and its box adjoins.
TEST_P(Bodies, FarNeighboursAreTheCellsACrossingReachesWithoutMeetingASurface) {
  const CaseSpec& c = GetParam().shape;
  const State* s = &built();
  const GeometryState& g = s->geom;
  const auto far = [&](int32_t i, int32_t j) {
    return i >= 1 && i <= c.nx && j >= 1 && j <= c.ny && far_from_surfaces(*s, i, j) && g.IGRP(2, i, j) != -1 &&
           g.ICELL(2, grid_number(*s, i, j)) > 0;
  };
  int32_t listed = 0;
  for (int32_t i = 1; i <= c.nx; ++i)
    for (int32_t j = 1; j <= c.ny; ++j) {
      const int32_t cell = g.ICELL(2, grid_number(*s, i, j));
      if (cell < 1 || !far_from_surfaces(*s, i, j)) continue;
      EXPECT_EQ(g.FAR_NEIGHBOUR(5, cell), cell);
      for (int32_t dj = -1; dj <= 1; ++dj)
        for (int32_t di = -1; di <= 1; ++di) {
          if (di == 0 && dj == 0) continue;
          const int32_t a = g.FAR_NEIGHBOUR(5 + di + 3 * dj, cell);
          const bool open = far(i + di, j + dj) && far(i + di, j) && far(i, j + dj);
          ASSERT_EQ(a > 0, open) << i << "," << j << " towards " << di << "," << dj;
          if (!open) continue;
          ++listed;
          const float x = s->cas.XMIN + (static_cast<float>(i + di) - 0.5f) * g.CELL_WIDTH_X;
          const float y = s->cas.YMIN + (static_cast<float>(j + dj) - 0.5f) * g.CELL_WIDTH_Y;
          int32_t n = 0;
          FIND_CELL(*s, n, x, y);
          ASSERT_GT(n, 0);
          EXPECT_EQ(g.ICELL(2, n), a) << i << "," << j << " towards " << di << "," << dj;
          if (di != 0) {
            EXPECT_EQ(g.FAR_BOX(di > 0 ? 1 : 2, a), g.FAR_BOX(di > 0 ? 2 : 1, cell));
          }
          if (dj != 0) {
            EXPECT_EQ(g.FAR_BOX(dj > 0 ? 3 : 4, a), g.FAR_BOX(dj > 0 ? 4 : 3, cell));
          }
        }
    }
  EXPECT_GT(listed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, Bodies,
    ::testing::Values(
        BodyCase{"PlaneSquare", body_case(-1.0f, 20, 0, testing::square(-0.43, -0.37, 0.41, 0.44))},
        BodyCase{"PlaneCircle", body_case(-1.0f, 20, 0, testing::circle(0.03, -0.02, 0.45, 64))},
        BodyCase{"PlaneBlockOnTheFloor",
                 body_case(-1.0f, 20, 0, {{0.44, -1.0}, {0.44, -0.57}, {-0.33, -0.57}, {-0.33, -1.0}})},
        BodyCase{"AxiSquareRing", body_case(0.0f, 10, 1, testing::square(-0.33, 0.31, 0.29, 0.62))},
        BodyCase{"AxiCircleRing", body_case(0.0f, 10, 1, testing::circle(0.02, 0.5, 0.27, 48))},
        BodyCase{"AxiHalfDiscOnTheAxis", body_case(0.0f, 10, 1, half_disc_on_axis(0.06, 0.42, 40), 1)}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST(CellStructure, DisturbanceBoundaryMarksTheUpstreamCornerCells) {
  CaseSpec c;
  c.xmin = 0, c.xmax = 1, c.ymin = 0, c.ymax = 1;
  c.nx = 10, c.ny = 10;
  auto s = make_case(c);
  s->sw.DISTURBANCE_BOUNDARY = 1;
  s->cas.DISTURBANCE_Y = 0.45f;
  s->cas.DISTURBANCE_X = 0.55f;
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  int32_t row[11] = {}, column[11] = {};
  double total = 0;
  for (int32_t i = 1; i <= 10; ++i)
    for (int32_t j = 1; j <= 10; ++j) {
      // Wholly upstream of the line from (0, 0.45) to (0.55, 1): the lower right corner is.
      const double x1 = 0.1 * i, y0 = 0.1 * (j - 1);
      const bool upstream = (0.55 - 0.0) * (y0 - 0.45) - (1.0 - 0.45) * (x1 - 0.0) > 0;
      const int32_t n = grid_number(*s, i, j);
      ASSERT_EQ(g.ICELL(2, n), n);
      EXPECT_EQ(g.IGRP(2, i, j) == -1, upstream) << i << "," << j;
      EXPECT_EQ(g.RCELL(RC_VOLUME, n) < 0, upstream) << i << "," << j;
      EXPECT_NEAR(std::fabs(g.RCELL(RC_VOLUME, n)), 0.01, 1e-7);
      if (upstream) {
        ++row[j];
        ++column[i];
      } else {
        total += 0.01;
      }
    }
  for (int32_t k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.NDISP(1, k), row[k]) << "row " << k;
    EXPECT_EQ(g.NDISP(4, k), column[k]) << "column " << k;
  }
  EXPECT_EQ(row[10], 4);  // y0 = 0.9: the line is at x = 0.45 there
  // A molecule crossing into an upstream cell leaves the flow: no far cell lists one.
  int32_t listed = 0;
  for (int32_t n = 1; n <= 100; ++n)
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t a = g.FAR_NEIGHBOUR(k, n);
      if (a < 1 || a == n) continue;
      ++listed;
      EXPECT_GT(g.RCELL(RC_VOLUME, a), 0.0f) << n << " lists upstream cell " << a;
    }
  EXPECT_GT(listed, 0);
  EXPECT_NEAR(total_active_volume(*s), total, 1e-5);
}

TEST(CellStructure, FindCellAtTheEdgesOfTheSurfaceRegion) {
  CaseSpec c;
  c.surfaces.push_back({testing::square(-0.43, -0.37, 0.41, 0.44), 0.15f, 4, 3});
  auto s = make_case(c);
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  // Element 2 is the right side of the square, x = 0.41, normal +x.
  ASSERT_FLOAT_EQ(g.EL_DATA(ED_NX, 2), 1.0f);
  auto find = [&](float x, float y) {
    int32_t n = 0;
    FIND_CELL(*s, n, x, y);
    return n;
  };
  EXPECT_EQ(find(0.41f, 0.0f), g.IPC(2) + 1);                       // on the element: layer 1
  EXPECT_EQ(find(0.41f + 0.15f * 1.000005f, 0.0f), g.IPC(2) + 4);   // just beyond the depth
  const int32_t beyond = find(0.41f + 0.15f * 1.001f, 0.0f);        // clearly beyond it
  EXPECT_EQ(g.ICELL(1, beyond), 0);
  EXPECT_EQ(find(0.40f, 0.0f), -1);                                 // inside the body
}

TEST(GridLists, ContentsDoNotDependOnTheFirstRoom) {
  GridLists narrow, wide;
  narrow.start(3, 1);
  wide.start(3, 8);
  const int32_t seq[][2] = {{0, 1}, {2, 1}, {0, 1}, {0, 2}, {1, 3}, {0, 4}, {0, 4}, {2, 5}, {0, 6}};
  for (const auto& [list, v] : seq) EXPECT_EQ(narrow.append_new(list, v), wide.append_new(list, v));
  EXPECT_EQ(narrow.room(), 4);
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_EQ(narrow.count(n), wide.count(n));
    for (int32_t k = 1; k <= narrow.count(n); ++k) EXPECT_EQ(narrow.item(n, k), wide.item(n, k));
  }
  EXPECT_EQ(narrow.count(0), 4);
}

}  // namespace
}  // namespace kolv
