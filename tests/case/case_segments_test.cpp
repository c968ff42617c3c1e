// Points of surfaces given by line and arc segments, and the layer weights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/case_data.h"
#include "core/errors.h"

namespace kolv {
namespace {

// A size mismatch ends this helper through ASSERT_EQ, so the loop can't index past a shorter
// `got`. The calling test goes on with its next case.
void expect_points(const std::vector<SurfacePoint>& got, const std::vector<SurfacePoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-6f) << "point " << i + 1;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-6f) << "point " << i + 1;
  }
}

// The fields in order are the type, the centre, the start and the end. A straight line has type 1
// and zeros for its centre; an arc has type 2 for clockwise and -2 for anticlockwise.
Segment line(float xs, float ys, float xe, float ye) { return {1, 0, 0, xs, ys, xe, ye}; }
Segment arc(int type, float xc, float yc, float xs, float ys, float xe, float ye) {
  return {type, xc, yc, xs, ys, xe, ye};
}

// Segment k, counted from 1, yields n points. For k = 1 the start is one of them, so the spacing
// is 1/(n - 1) of the length: 0.25 for five points on a unit line. For a later segment the start
// is left out and the spacing is 1/n: 0.5 for four points on a length of 2.
struct SegmentCase {
  const char* name;
  Segment seg;
  int k, n;
  std::vector<SurfacePoint> points;
};

TEST(SegmentPoints, LinesAndArcs) {
  // Sine and cosine of 45 degrees: half a circle in four steps from (-1, 0) clockwise reaches (-h,
  // h) first.
  const float h = 0.70710678f;
  const SegmentCase cases[] = {
      {"first line segment: its start and n - 1 further points", line(0, 0, 1, 0), 1, 5,
       {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1, 0}}},
      {"later line segment: n points ending at its end", line(1, 0, 1, 2), 2, 4,
       {{1, 0.5f}, {1, 1}, {1, 1.5f}, {1, 2}}},
      {"anticlockwise half circle over the top", arc(-2, 0, 0, 0.1f, 0, -0.1f, 0), 1, 3,
       {{0.1f, 0}, {0, 0.1f}, {-0.1f, 0}}},
      {"clockwise half circle under the bottom", arc(2, 0, 0, 0.1f, 0, -0.1f, 0), 1, 3,
       {{0.1f, 0}, {0, -0.1f}, {-0.1f, 0}}},
      {"clockwise from the left over the top", arc(2, 0, 0, -1, 0, 1, 0), 2, 4,
       {{-h, h}, {0, 1}, {h, h}, {1, 0}}},
      {"anticlockwise from the left under the bottom", arc(-2, 0, 0, -1, 0, 1, 0), 2, 2, {{0, -1}, {1, 0}}},
      {"anticlockwise full circle", arc(-2, 0, 0, 1, 0, 1, 0), 1, 5, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}}},
      {"clockwise full circle", arc(2, 0, 0, 1, 0, 1, 0), 1, 5, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}}},
      {"clockwise full circle as a later segment", arc(2, 1, 1, 1, 2, 1, 2), 2, 2, {{1, 0}, {1, 2}}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_points(segment_points(c.seg, 1, c.k, c.n), c.points);
  }
}

TEST(SegmentPoints, ArcEndsMustLieOnOneCircle) {
  // Within 0.1 % the end is on the circle of the start; the points keep the start radius.
  std::vector<SurfacePoint> p = segment_points(arc(-2, 0, 0, 1, 0, 0, 1.0009f), 1, 1, 2);
  // The end lies at radius 1.0009, so a y of 1 within 1e-6 shows that the last point is computed
  // from the start radius and not copied from the given end.
  EXPECT_NEAR(p[1].y, 1.0f, 1e-6f);
  EXPECT_NO_THROW(segment_points(arc(-2, 0, 0, 1, 0, 0, 0.9991f), 1, 1, 2));
  for (float end : {1.002f, 0.998f}) {
    try {
      segment_points(arc(2, 0, 0, 1, 0, 0, end), 3, 2, 4);
      FAIL() << "accepted end at " << end;
    } catch (const FatalError& e) {
      // The second and third arguments of the call, 3 and 2, return in the message as the line and
      // segment numbers.
      EXPECT_EQ(std::string(e.what()), "Line 3 arc segment 2 ends are not on circle centered at 0.00000 0.00000");
    }
  }
}

TEST(SegmentPoints, ArcStartingAtItsCentreIsRejected) {
  try {
    // Start, end and centre coincide. Both ends are then equally far from the centre, so comparing
    // their distances can't reveal the fault and the zero radius is reported by a message of its
    // own.
    segment_points(arc(-2, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f), 2, 1, 6);
    FAIL() << "accepted an arc of zero radius";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("Line 2 arc segment 1 starts at its center"), std::string::npos) << e.what();
  }
}

// For n layers and outer ratio r, weight i counted from 0 is (n - 1) + i (r - 1), which keeps all
// weights whole. With n = 3 and r = 5 this gives 2, 6 and 10, the last being 5 times the first. A
// single layer gets the weight 0, so its weights add up to zero.
TEST(LayerWeights, GrowLinearlyToTheOuterRatio) {
  EXPECT_EQ(layer_weights(8, 1), std::vector<int32_t>(8, 7));
  EXPECT_EQ(layer_weights(11, 2), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(layer_weights(3, 5), (std::vector<int32_t>{2, 6, 10}));
  EXPECT_EQ(layer_weights(1, 4), std::vector<int32_t>{0});
}

}  // namespace
}  // namespace kolv
