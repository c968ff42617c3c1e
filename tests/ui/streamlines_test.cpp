// Streamlines traced through hand-built property tables of a 10 x 10 cell box.
#include "ui/displays/streamlines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "ui/toolkit/canvas.h"

namespace kolv {
namespace {

// A 1 m x 1 m section of 10 x 10 cells, 0.1 m wide, every cell sampled 100 times out of
// 10 samples and flowing along +x at Mach 1.
struct StreamlineTest : ::testing::Test {
  State s;
  StreamlineTest() {
    test::set_gas(s, test::Gas::HardSphere);
    test::make_box(s, {10, 10, 0.0f, 1.0f, 0.0f, 1.0f, {3, 3, 3, 3}});
    s.res.VAR.allocate({s.gas.SPECIES_COUNT + 19, s.geom.CELL_COUNT}, {0, 1});
    s.count.SAMPLE_COUNT = 10;
    for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) set_cell(c, 100.0f, 500.0f, 0.0f, 1.0f);
  }
  void set_cell(int32_t c, float sampled, float u, float v, float mach) {
    s.res.VAR(V_SAMPLED, c) = sampled;
    s.res.VAR(V_U, c) = u;
    s.res.VAR(V_V, c) = v;
    s.res.VAR(V_MACH, c) = mach;
  }
  static int32_t cell_of(int i, int j) { return (j - 1) * 10 + i; }
};

TEST_F(StreamlineTest, UniformFlowAlongXIsAStraightLineAtTheStartHeightEndingAtTheSectionEdges) {
  const StreamlineTrace t = trace_streamline(s, 0.33f, 0.47f);
  ASSERT_EQ(t.forward.size(), 7u);   // 0.33 .. 0.93; the next step would leave the section
  ASSERT_EQ(t.backward.size(), 4u);  // 0.33 .. 0.03
  for (const auto* half : {&t.forward, &t.backward})
    for (const FlowPoint& p : *half) EXPECT_EQ(p.y, 0.47f);
  EXPECT_NEAR(t.forward.back().x, 0.93f, 1e-5f);
  EXPECT_NEAR(t.backward.back().x, 0.03f, 1e-5f);
  for (size_t k = 1; k < t.forward.size(); ++k) EXPECT_NEAR(t.forward[k].x - t.forward[k - 1].x, 0.1f, 1e-5f);
}

TEST_F(StreamlineTest, AStepFollowsTheLargerComponentOneCellAtATime) {
  // Flow mostly downwards: each step is one cell height down, x following the slope.
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) set_cell(c, 100.0f, 100.0f, -200.0f, 1.0f);
  const StreamlineTrace t = trace_streamline(s, 0.2f, 0.95f);
  ASSERT_GE(t.forward.size(), 2u);
  EXPECT_NEAR(t.forward[1].y, 0.85f, 1e-5f);
  EXPECT_NEAR(t.forward[1].x, 0.25f, 1e-5f);
  EXPECT_LT(t.forward.back().y, t.forward[1].y);
}

TEST_F(StreamlineTest, EachDirectionStopsAfter1001Steps) {
  s.geom.CELL_WIDTH_X = 1.0e-4f;  // 10000 steps would fit in the section
  const StreamlineTrace t = trace_streamline(s, 0.5f, 0.5f);
  EXPECT_EQ(t.forward.size(), static_cast<size_t>(MAX_STREAMLINE_STEPS) + 1);
  EXPECT_EQ(t.backward.size(), static_cast<size_t>(MAX_STREAMLINE_STEPS) + 1);
}

TEST_F(StreamlineTest, AStartInACellWithTooFewSamplesTracesNothing) {
  set_cell(cell_of(4, 5), 20.0f, 500.0f, 0.0f, 1.0f);  // neither above 2 x 10 nor above 40
  const StreamlineTrace t = trace_streamline(s, 0.35f, 0.45f);
  EXPECT_TRUE(t.forward.empty());
  EXPECT_TRUE(t.backward.empty());
  set_cell(cell_of(4, 5), 21.0f, 500.0f, 0.0f, 1.0f);  // above 2 x SAMPLE_COUNT
  EXPECT_FALSE(trace_streamline(s, 0.35f, 0.45f).forward.empty());
}

TEST_F(StreamlineTest, AThinlySampledSlowCellAheadEndsTheWholeStreamline) {
  set_cell(cell_of(8, 5), 15.0f, 500.0f, 0.0f, 0.01f);
  StreamlineTrace t = trace_streamline(s, 0.35f, 0.45f);
  ASSERT_FALSE(t.forward.empty());
  EXPECT_NEAR(t.forward.back().x, 0.65f, 1e-5f);  // the step into column 8 is not taken
  EXPECT_TRUE(t.backward.empty());
  // A thinly sampled cell that moves fast enough, with 41 samples, is passed through.
  set_cell(cell_of(8, 5), 41.0f, 500.0f, 0.0f, 0.06f);
  t = trace_streamline(s, 0.35f, 0.45f);
  EXPECT_NEAR(t.forward.back().x, 0.95f, 1e-5f);
  EXPECT_FALSE(t.backward.empty());
}

TEST_F(StreamlineTest, ATraceEndsWhereTheFlowTurnsBackBehindTheStart) {
  // A vortex about the centre: the path would come round to its start again.
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 10; ++i) {
      const float x = 0.1f * i - 0.55f, y = 0.1f * j - 0.55f;
      set_cell(cell_of(i, j), 100.0f, -300.0f * y, 300.0f * x, 1.0f);
    }
  const float x0 = 0.62f, y0 = 0.33f;  // the start cell's velocity is mostly +x
  const StreamlineTrace t = trace_streamline(s, x0, y0);
  ASSERT_GE(t.forward.size(), 3u);
  ASSERT_GE(t.backward.size(), 2u);
  for (size_t k = 1; k < t.forward.size(); ++k) EXPECT_GT(t.forward[k].x, x0);
  for (size_t k = 1; k < t.backward.size(); ++k) EXPECT_LT(t.backward[k].x, x0);
  EXPECT_LT(t.forward.size(), 10u);  // it stops before running all the way round
}

TEST_F(StreamlineTest, AtMostFiftyStartPointsAreStored) {
  for (int k = 0; k < MAX_STREAMLINES; ++k) EXPECT_TRUE(store_streamline_start(s.display, 0.01f * k, 0.5f));
  EXPECT_FALSE(store_streamline_start(s.display, 0.9f, 0.9f));
  EXPECT_EQ(s.display.STREAMLINE_COUNT, MAX_STREAMLINES);
  EXPECT_EQ(s.display.STREAMLINE_X[49], 0.01f * 49);
}

// The stored streamlines drawn over a white 110 x 110 flow plot of the section, and
// the rows of pixels they darken.
struct DrawnStreamlines : StreamlineTest {
  Canvas c;
  std::vector<int> dark_rows() {
    c.resize(110, 110);
    c.define_colour(255, 255, 255, 255);
    c.set_area(0.0f, 0.0f, 1.0f, 1.0f);
    c.set_user_range(-0.05f, -0.05f, 1.05f, 1.05f);
    c.select_colour(255);
    c.fill_area();
    draw_stored_streamlines(s, c);
    std::vector<int> rows;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x)
        if (c.pixel(x, y) == 0) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
};

TEST_F(DrawnStreamlines, EachStoredStartIsDrawnAndTheLowerHalfShowsItMirrored) {
  store_streamline_start(s.display, 0.5f, 0.25f);
  set_cell(cell_of(4, 8), 20.0f, 500.0f, 0.0f, 1.0f);
  store_streamline_start(s.display, 0.35f, 0.75f);  // too few samples: stored, nothing drawn
  const std::vector<int> upper = dark_rows();
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(upper[0], c.user_py(0.25f));
  s.display.DISPLAY_HALF = 2;
  const std::vector<int> lower = dark_rows();
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0], c.user_py(0.75f));
}

}  // namespace
}  // namespace kolv
