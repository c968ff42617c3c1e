#include <gtest/gtest.h>

#include <cmath>

#include "run/state.h"
#include "geometry/boundary_points.h"
#include "geometry_fixture.h"

namespace kolv {
namespace {

using testing::CaseSpec;
using testing::make_case;

TEST(BoundaryPoints, WithoutSurfacesTheOuterBoundaryIsClosedRoundTheGrid) {
  CaseSpec c;
  c.xmin = 0.5f, c.xmax = 2.5f, c.ymin = -1.0f, c.ymax = 0.6f;
  c.nx = 10, c.ny = 8;
  auto s = make_case(c);
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  ASSERT_EQ(g.POLYGON_COUNT, 1);
  ASSERT_EQ(g.BOUNDARY_POINT_COUNT, 2 * (10 + 8) + 1);
  EXPECT_EQ(g.POLYGON_TABLE(1, 1), g.BOUNDARY_POINT_COUNT);
  EXPECT_EQ(g.POLYGON_TABLE(2, 1), 0);
  const int32_t last = g.BOUNDARY_POINT_COUNT;
  for (int32_t k : {1, last}) {
    EXPECT_NEAR(g.PBPT(1, k), 0.5, 1e-5);
    EXPECT_NEAR(g.PBPT(2, k), -1.0, 1e-5);
  }
  // At the corner (XMIN, YMIN) the walk starts up side 1 and ends along side 4: the cell
  // beyond the end of each side is missing.
  EXPECT_EQ(g.NBPT(1, 1), 0);
  EXPECT_EQ(g.NBPT(2, 1), 1);
  EXPECT_EQ(g.NBPT(1, last), 0);
  EXPECT_EQ(g.NBPT(2, last), 1);
  // Point 3 of side 1 is at y = -0.6: grid cells (1, 2) below and (1, 3) above.
  EXPECT_NEAR(g.PBPT(2, 3), -0.6, 1e-5);
  EXPECT_EQ(g.NBPT(1, 3), 11);
  EXPECT_EQ(g.NBPT(2, 3), 21);
  // The points run clockwise: up side 1, along the top, down side 3, back along the floor.
  double twice_area = 0;
  for (int32_t k = 1; k < last; ++k)
    twice_area += g.PBPT(1, k) * g.PBPT(2, k + 1) - g.PBPT(1, k + 1) * g.PBPT(2, k);
  EXPECT_NEAR(twice_area, -2.0 * 2.0 * 1.6, 1e-4);
}

TEST(BoundaryPoints, BlockOnTheFloorTakesThePlaceOfTheSidePositionsUnderIt) {
  CaseSpec c;
  c.surfaces.push_back({{{0.44, -1.0}, {0.44, -0.57}, {-0.33, -0.57}, {-0.33, -1.0}}});
  auto s = make_case(c);
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  ASSERT_EQ(g.POLYGON_COUNT, 1);
  // Eight floor positions (x = 0.4 .. -0.3) lie under the block; its four points come in.
  ASSERT_EQ(g.BOUNDARY_POINT_COUNT, 2 * (20 + 20) + 1 - 8 + 4);
  int32_t first = 0;
  for (int32_t k = 1; k <= g.BOUNDARY_POINT_COUNT; ++k) {
    if (g.PBPT(1, k) == 0.44f && g.PBPT(2, k) == -1.0f) first = k;
    const bool on_floor = std::fabs(g.PBPT(2, k) + 1.0f) < 1e-6f;
    if (on_floor) {
      EXPECT_FALSE(g.PBPT(1, k) > -0.33f && g.PBPT(1, k) < 0.44f) << "point " << k;
    }
  }
  ASSERT_GT(first, 1);
  EXPECT_NEAR(g.PBPT(1, first - 1), 0.5, 1e-5);  // the floor walk comes from x = XMAX
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g.PBPT(1, first + i), g.PT_X(1 + i));
    EXPECT_EQ(g.PBPT(2, first + i), g.PT_Y(1 + i));
  }
  EXPECT_NEAR(g.PBPT(1, first + 4), -0.4, 1e-5);
  // The ends have a cell only on the side of their one element.
  EXPECT_EQ(g.NBPT(1, first), g.ICELL(2, g.IPC(1) + 1));
  EXPECT_EQ(g.NBPT(2, first), 0);
  EXPECT_EQ(g.NBPT(1, first + 3), 0);
  EXPECT_EQ(g.NBPT(2, first + 3), g.ICELL(2, g.IPC(3) + 1));
}

TEST(BoundaryPoints, ClosedSurfaceIsAPolygonWithTheLayerCellsOfItsElements) {
  CaseSpec c;
  c.surfaces.push_back({testing::square(-0.43, -0.37, 0.41, 0.44)});
  auto s = make_case(c);
  set_up_geometry(*s);
  const GeometryState& g = s->geom;
  ASSERT_EQ(g.POLYGON_COUNT, 2);
  EXPECT_EQ(g.POLYGON_TABLE(1, 1), 2 * (20 + 20) + 1);
  EXPECT_EQ(g.POLYGON_TABLE(1, 2), 5);
  EXPECT_EQ(g.POLYGON_TABLE(2, 2), 81);
  auto layer1 = [&](int32_t e) { return g.ICELL(2, g.IPC(e) + 1); };
  for (int32_t p = 1; p <= 5; ++p) {
    const int32_t k = 81 + p;
    EXPECT_EQ(g.PBPT(1, k), g.PT_X(p));
    EXPECT_EQ(g.PBPT(2, k), g.PT_Y(p));
    EXPECT_EQ(g.NBPT(1, k), p < 5 ? layer1(p) : 0) << "point " << p;
    EXPECT_EQ(g.NBPT(2, k), p > 1 ? layer1(p - 1) : 0) << "point " << p;
  }
  EXPECT_GT(layer1(1), 0);
}

}  // namespace
}  // namespace kolv
