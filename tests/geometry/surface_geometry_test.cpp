#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run/state.h"
#include "core/errors.h"
#include "geometry_fixture.h"
#include "recording_reporter.h"

namespace kolv {
namespace {

using testing::CaseSpec;
using testing::make_case;
using testing::Points;

// The point a side line leads away from the corner P to: a line from O to P has
// (a, b) = (Py - Oy, Ox - Px), one from P to O has (a, b) = (Oy - Py, Px - Ox).
struct Dir {
  double x, y;
};
Dir from_line_into_corner(const Array2<float>& l, int32_t n) { return {l(2, n), -l(1, n)}; }
Dir from_line_out_of_corner(const Array2<float>& l, int32_t n) { return {-l(2, n), l(1, n)}; }
double angle_deg(Dir from, Dir to) {
  return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * 180.0 / M_PI;
}
double length(Dir d) { return std::hypot(d.x, d.y); }

// Section [0, 6] x [0, 4]; an open block on the floor whose upper right corner is cut off
// at 45 degrees: convex corners of 45, 45 and 90 degrees at points 2, 3 and 4.
CaseSpec chamfered_block() {
  const double r = std::sqrt(0.5);
  CaseSpec c;
  c.xmin = 0, c.xmax = 6, c.ymin = 0, c.ymax = 4;
  c.nx = 12, c.ny = 8;
  c.surfaces.push_back({{{4, 0}, {4, 1}, {4 - r, 1 + r}, {2, 1 + r}, {2, 0}}, 0.5f, 3, 2});
  return c;
}

TEST(SurfaceGeometry, FortyFiveDegreeCornerHasAFanOfTwoSectors) {
  auto s = make_case(chamfered_block());
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  ASSERT_EQ(g.ELEMENT_COUNT, 4);
  ASSERT_EQ(g.VERTEX_GROUP_COUNT, 2 + 2 + 4);
  std::vector<int32_t> at2;
  for (int32_t v = 1; v <= g.VERTEX_GROUP_COUNT; ++v)
    if (g.VG_PT(v) == 2) at2.push_back(v);
  ASSERT_EQ(at2.size(), 2u);
  // Outer points 1..3 of point 2, seen from it, against the incoming normal (1, 0):
  // the 5 degrees beyond two 20-degree sectors are shared half and half by the strips.
  const Dir outer[3] = {from_line_out_of_corner(g.EL_SIDE2, 1), from_line_out_of_corner(g.VG_SIDE2, at2[0]),
                        from_line_out_of_corner(g.VG_SIDE2, at2[1])};
  EXPECT_NEAR(angle_deg({1, 0}, from_line_into_corner(g.VG_SIDE1, at2[0])), 2.5, 5e-3);
  EXPECT_NEAR(angle_deg({1, 0}, from_line_into_corner(g.VG_SIDE1, at2[1])), 22.5, 5e-3);
  EXPECT_NEAR(angle_deg({1, 0}, from_line_into_corner(g.EL_SIDE1, 2)), 42.5, 5e-3);
  const double expected[3] = {2.5, 22.5, 42.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(angle_deg({1, 0}, outer[k]), expected[k], 1e-3) << "outer point " << k + 1;
    EXPECT_NEAR(length(outer[k]), 0.5, 1e-5);
  }
  // The first point leaves the floor at right angles: no fan, the outer point on the floor.
  EXPECT_NEAR(g.EL_SIDE1(1, 1), 0.0, 1e-6);  // line from (4.5, 0) to (4, 0)
  EXPECT_NEAR(from_line_into_corner(g.EL_SIDE1, 1).x, 0.5, 1e-6);
}

TEST(SurfaceGeometry, ConcaveCornerHasOneOuterPointOnTheBisector) {
  CaseSpec c;
  c.xmin = 0, c.xmax = 6, c.ymin = 0, c.ymax = 4;
  c.nx = 12, c.ny = 8;
  c.surfaces.push_back({{{6, 2}, {3, 1}, {0, 2}}, 0.5f, 3, 2});  // a valley, flow above
  auto s = make_case(c);
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  EXPECT_EQ(g.VERTEX_GROUP_COUNT, 0);
  EXPECT_EQ(g.SURF_POINT_OFFSET(2, 1), 0);
  const Dir end_of_first = from_line_out_of_corner(g.EL_SIDE2, 1);
  const Dir start_of_second = from_line_into_corner(g.EL_SIDE1, 2);
  for (Dir d : {end_of_first, start_of_second}) {
    EXPECT_NEAR(d.x, 0.0, 1e-5);
    EXPECT_NEAR(d.y, 0.5, 1e-5);
  }
}

TEST(SurfaceGeometry, ElementRecords) {
  CaseSpec c;
  c.axi = 1;
  c.ymin = 0;
  c.surfaces.push_back({testing::square(-0.4, 0.2, 0.2, 0.6)});
  auto s = make_case(c);
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  EXPECT_EQ(g.SURF_POINT_OFFSET(2, 1), 1);
  ASSERT_EQ(g.ELEMENT_COUNT, 4);
  // Bottom element from (-0.4, 0.2) to (0.2, 0.2): normal (0, -1) into the flow below.
  EXPECT_FLOAT_EQ(g.EL_DATA(ED_NX, 1), 0.0f);
  EXPECT_FLOAT_EQ(g.EL_DATA(ED_NY, 1), -1.0f);
  EXPECT_EQ(g.EL_PTS(3, 1), 1);
  EXPECT_EQ(g.EL_PTS(3, 2), 2);
  EXPECT_NEAR(g.EL_DATA(ED_LENGTH, 1), 0.6, 1e-6);
  EXPECT_NEAR(g.EL_DATA(ED_AREA, 1), M_PI * 0.4 * 0.6, 1e-6);   // ring area about the axis
  EXPECT_NEAR(g.EL_DATA(ED_DISTANCE, 2), 0.6 + 0.2, 1e-6);          // distance to the middle of element 2
  EXPECT_FLOAT_EQ(g.EL_DATA(ED_TEMPERATURE, 3), 300.0f);
  // Right angles everywhere: fans of 4 sectors at each corner, the last point carrying
  // the corner of the closed surface.
  EXPECT_EQ(g.VERTEX_GROUP_COUNT, 16);
  EXPECT_EQ(g.VG_PT(1), 2);
  EXPECT_EQ(g.VG_PT(16), 5);
  EXPECT_TRUE(s->surf.XSI.empty());
}

// Stream entry segments: the stretches of the stream sides where the flow touches them.
struct Entry {
  int32_t side;
  float from, to;
};
struct EntryCase {
  std::string name;
  std::vector<Points> surfaces;
  std::vector<Entry> expected;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntrySegments : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntrySegments, CoverOnlyWhereTheFlowTouchesTheSide) {
  CaseSpec c;
  c.xmin = 0, c.xmax = 1, c.ymin = 0, c.ymax = 1;
  c.nx = 10, c.ny = 10;
  for (const Points& p : GetParam().surfaces) c.surfaces.push_back({p, 0.1f});
  auto s = make_case(c);
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  const auto& expected = GetParam().expected;
  ASSERT_EQ(g.ENTRY_SEGMENT_COUNT, static_cast<int32_t>(expected.size()));
  const float t = g.GEOMETRY_TOLERANCE;
  const float line[5] = {0, t, 1 - t, t, 1 - t};
  for (int32_t k = 1; k <= g.ENTRY_SEGMENT_COUNT; ++k) {
    const Entry& e = expected[static_cast<size_t>(k - 1)];
    EXPECT_EQ(g.ENTR_SIDE(k), e.side) << "segment " << k;
    const bool along_y = e.side <= 2;
    EXPECT_FLOAT_EQ(g.ENTR(along_y ? 1 : 2, k), line[e.side]);
    EXPECT_FLOAT_EQ(g.ENTR(along_y ? 3 : 4, k), line[e.side]);
    EXPECT_NEAR(g.ENTR(along_y ? 2 : 1, k), e.from, 1e-6) << "segment " << k;
    EXPECT_NEAR(g.ENTR(along_y ? 4 : 3, k), e.to, 1e-6) << "segment " << k;
    EXPECT_NEAR(g.ENTR(5, k), e.to - e.from, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, EntrySegments,
    ::testing::Values(
        EntryCase{"NoSurfaces", {}, {{1, 0, 1}, {2, 1, 0}, {3, 1, 0}, {4, 0, 1}}},
        EntryCase{"BlockOnTheFloor",
                  {{{0.6, 0}, {0.6, 0.3}, {0.2, 0.3}, {0.2, 0}}},
                  {{1, 0, 1}, {2, 1, 0}, {3, 1, 0.6}, {3, 0.2, 0}, {4, 0, 1}}},
        EntryCase{"TwoBlocksOnTheFloor",
                  {{{0.3, 0}, {0.3, 0.2}, {0.1, 0.2}, {0.1, 0}}, {{0.8, 0}, {0.8, 0.2}, {0.6, 0.2}, {0.6, 0}}},
                  {{1, 0, 1}, {2, 1, 0}, {3, 1, 0.8}, {3, 0.6, 0.3}, {3, 0.1, 0}, {4, 0, 1}}},
        // One surface starts on the floor, another ends there; each leaves a pocket of
        // flow, and the floor between them is not touched by the flow.
        EntryCase{"StartAndEndOnOneSide",
                  {{{0.8, 0}, {0.8, 0.5}, {1, 0.5}}, {{0, 0.5}, {0.3, 0.5}, {0.3, 0}}},
                  {{1, 0, 0.5}, {2, 0.5, 0}, {3, 1, 0.8}, {3, 0.3, 0}, {4, 0, 1}}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(SurfaceGeometry, AxiallySymmetricEntryExtentIsTheDifferenceOfSquaredRadii) {
  CaseSpec c;
  c.xmin = 0, c.xmax = 1, c.ymin = 0.2f, c.ymax = 0.7f;
  c.axi = 1;
  auto s = make_case(c);
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  ASSERT_EQ(g.ENTRY_SEGMENT_COUNT, 4);
  EXPECT_NEAR(g.ENTR(5, 1), 0.49 - 0.04, 1e-6);
  EXPECT_NEAR(g.ENTR(5, 2), 0.04 - 0.49, 1e-6);
  EXPECT_NEAR(g.ENTR(5, 3), -1.0, 1e-6);
}

const char* const kNeitherOpenNorClosed =
    "Surface   2 is neither open or closed!  (A closed surface requires coincident endpoints. "
    "Open surface must begin and end on a boundary.)";

TEST(SurfaceGeometry, EachSurfacesWallModelIsDecodedFromItsTemperatureCode) {
  const struct {
    float code;
    WallModel model;
  } cases[] = {{500.0f, WallModel::Diffuse},    {1.0e-3f, WallModel::Diffuse},   {0.0f, WallModel::Specular},
               {-1.0f, WallModel::Specular},    {-1.5f, WallModel::Specular},    {-1.51f, WallModel::Adiabatic},
               {-2.0f, WallModel::Adiabatic}};
  CaseSpec c;
  for (int k = 0; k < 7; ++k) c.surfaces.push_back({testing::square(-0.95 + 0.27 * k, -0.1, -0.8 + 0.27 * k, 0.1)});
  auto s = make_case(c);
  for (int32_t k = 1; k <= 7; ++k) s->surf.SURF_TEMP(k) = cases[k - 1].code;
  SET_SURFACE_GEOMETRY(*s);
  for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(s->geom.SURF_WALL_MODEL(k), cases[k - 1].model) << cases[k - 1].code;
}

TEST(SurfaceGeometry, SurfaceNeitherOpenNorClosedIsAFatalGeometryError) {
  CaseSpec c;
  c.surfaces.push_back({testing::square(-0.5, -0.5, -0.2, -0.2)});
  c.surfaces.push_back({{{0.1, 0.1}, {0.5, 0.1}, {0.5, 0.5}}});
  auto s = make_case(c);
  try {
    SET_SURFACE_GEOMETRY(*s);
    FAIL() << "no geometry error";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("VESKD.DAT: ") + kNeitherOpenNorClosed);
  }
}

TEST(SurfaceGeometry, GeometryErrorShowsTheMessageBoxBeforeStopping) {
  CaseSpec c;
  c.surfaces.push_back({testing::square(-0.5, -0.5, -0.2, -0.2)});
  c.surfaces.push_back({{{0.1, 0.1}, {0.5, 0.1}, {0.5, 0.5}}});
  auto s = make_case(c);
  test::RecordingReporter report;
  s->report = &report;
  EXPECT_THROW(SET_SURFACE_GEOMETRY(*s), FatalError);
  ASSERT_EQ(report.boxes.size(), 1u);
  EXPECT_EQ(report.boxes[0].text, kNeitherOpenNorClosed);
  EXPECT_EQ(report.boxes[0].title, "Geometry Error in Data");
  EXPECT_EQ(report.boxes[0].icon, Icon::Stop);
}

TEST(SurfaceGeometry, CoincidentConsecutivePointsAreRejected) {
  CaseSpec c;
  c.surfaces.push_back({{{-0.5, -0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, -0.5}}});
  auto s = make_case(c);
  EXPECT_THROW(SET_SURFACE_GEOMETRY(*s), FatalError);
}

// The geometry sizes its own tables from the case: the per-surface point and element
// offsets, the displacement lists of the grid and the cell layer table.
TEST(SurfaceGeometry, TablesAreSizedFromTheCase) {
  auto s = make_case(chamfered_block());
  SET_SURFACE_GEOMETRY(*s);
  const GeometryState& g = s->geom;
  EXPECT_EQ(g.SURF_POINT_OFFSET.extent(1), 1);
  EXPECT_EQ(g.SURF_ELEMENT_COUNT.extent(1), 1);
  EXPECT_EQ(g.NDISP.extent(0), 4);
  EXPECT_EQ(g.NDISP.extent(1), 12);
  EXPECT_EQ(g.LAYER_TABLE.extent(0), 1000);
  EXPECT_EQ(g.LAYER_TABLE.extent(1), 1);
}

}  // namespace
}  // namespace kolv
