// The displays drawn from small hand-made property tables: the flowfield colour map, the
// surface distribution and the molecule-number history, as the main window's raster
// shows them.
#include <gtest/gtest.h>

#include <memory>

#include "run/state.h"
#include "geometry/cell_location.h"
#include "geometry/geometry_fixture.h"
#include "ui/displays/display_axes.h"
#include "ui/displays/flowfield_display.h"
#include "ui/displays/history_display.h"
#include "ui/displays/surface_display.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

using testing::CaseSpec;

// A case of one species with its cells built and a main window of the large screen
// class; every cell sampled 100 times over 10 samples unless a test says otherwise.
class DisplayTest : public ::testing::Test {
 protected:
  void make(const CaseSpec& c) {
    s = testing::make_case(c);
    set_up_geometry(*s);
    s->gas.SPECIES_COUNT = 1;
    s->count.SAMPLE_COUNT = 10;
    s->res.VAR.allocate({20, s->geom.CELL_COUNT}, {0, 1});
    for (int32_t cell = 1; cell <= s->geom.CELL_COUNT; ++cell) s->res.VAR(0, cell) = 100.0f;
    ui.open_main_window({67, 0, 0, 1020, 715, "KOLV"});
  }
  // Sets the pressure (the display's starting property) of every cell from its centroid.
  template <class F>
  void pressure(F f) {
    for (int32_t cell = 1; cell <= s->geom.CELL_COUNT; ++cell)
      s->res.VAR(7, cell) = f(s->geom.RCELL(2, cell), s->geom.RCELL(3, cell));
  }
  // The raster at a flow point, after a flowfield drawing (whose plot area stays set).
  Pixel at(float x, float y) {
    const Canvas& cv = ui.canvas();
    return cv.pixel(cv.user_px(x), cv.user_py(y));
  }
  int count(Pixel colour) {
    int n = 0;
    for (Pixel p : ui.canvas().pixels()) n += p == colour;
    return n;
  }

  HeadlessToolkit ui;
  std::unique_ptr<State> s;
};

CaseSpec box() {
  CaseSpec c;
  c.xmin = 0.0f, c.xmax = 2.0f, c.ymin = 0.0f, c.ymax = 1.0f;
  c.nx = 20, c.ny = 10;
  return c;
}

CaseSpec square_body() {
  CaseSpec c;
  c.surfaces.push_back({testing::square(-0.43, -0.37, 0.41, 0.44)});
  return c;
}

TEST_F(DisplayTest, LinearRampAcrossTheSectionPaintsThePaletteRampFromLeftToRight) {
  make(box());
  pressure([](float x, float) { return x; });
  flowfield_display(*s, ui);
  Pixel previous = 0;
  for (int i = 1; i <= 20; ++i) {
    const Pixel p = at(0.1f * static_cast<float>(i) - 0.05f, 0.55f);
    EXPECT_GT(p, previous) << "column " << i;
    previous = p;
  }
  EXPECT_EQ(at(0.05f, 0.55f), 1);
  EXPECT_EQ(at(1.95f, 0.55f), 254);
  const PaletteEntry blue = ui.canvas().palette()[1], red = ui.canvas().palette()[254];
  EXPECT_EQ(blue.r + blue.g, 0);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.b, 0);
  EXPECT_LT(red.g, 20);
  // The plot bounds of the upper half: the section and its margins.
  EXPECT_LT(s->display.PLOT_X_LEFT, 0.0f);
  EXPECT_GT(s->display.PLOT_Y_TOP, 1.0f);
}

TEST_F(DisplayTest, CellWithTooFewSamplesIsWhiteAndAPointInNoCellBlack) {
  make(square_body());
  pressure([](float x, float y) { return 1.0f + x * y; });
  int32_t n = 0;
  FIND_CELL(*s, n, 0.85f, 0.85f);  // a grid cell's centre
  s->res.VAR(0, s->geom.ICELL(2, n)) = 20.0f;  // neither above 2 x 10 samples nor above 40
  flowfield_display(*s, ui);
  EXPECT_EQ(at(0.85f, 0.85f), 255);
  const Pixel open = at(-0.85f, -0.85f);
  EXPECT_TRUE(open >= 1 && open <= 254) << open;
  s->display.BACKGROUND.set(2);  // a white background: black inside the body is the raster's
  flowfield_display(*s, ui);
  EXPECT_EQ(at(0.0f, 0.0f), 0);
  EXPECT_EQ(at(-0.85f, -0.85f), open);
}

// The legend entry of the white cells, a white square above the section's top right
// corner, is drawn exactly when some cell shows without a value.
TEST_F(DisplayTest, CellsWithoutAValueHaveALegendEntry) {
  make(box());
  pressure([](float x, float) { return x; });
  auto legend_squares = [&] {
    const Canvas& cv = ui.canvas();
    int n = 0;  // white pixels between the plot's top and the section's top edge
    for (int py = cv.window_py(4000); py < cv.user_py(1.0f); ++py)
      for (int px = cv.window_px(7500); px < cv.window_px(10000); ++px) n += cv.pixel(px, py) == 255;
    return n;
  };
  flowfield_display(*s, ui);
  EXPECT_EQ(legend_squares(), 0);
  s->res.VAR(0, 7) = 5.0f;  // too few samples
  ui.canvas().clear();
  flowfield_display(*s, ui);
  EXPECT_GT(legend_squares(), 20);
}

// A temperature of 0 K (no vibration sampled) is a cell without a value in every unit
// system: white, and outside the range, which the coolest cell starts (not -459.4 F).
TEST_F(DisplayTest, ZeroKelvinIsNoValueInEveryUnitSystem) {
  make(box());
  s->display.FLOW_PROPERTY.set(9);  // vibrational temperature
  s->cas.STREAM_TEMPERATURE = 300.0f;
  for (int32_t cell = 1; cell <= s->geom.CELL_COUNT; ++cell)
    s->res.VAR(10, cell) = s->geom.RCELL(2, cell) < 1.0f ? 0.0f : 500.0f + 100.0f * s->geom.RCELL(2, cell);
  for (Units u : {Units::SI, Units::US, Units::NonDimensional}) {
    s->display.UNIT_DISPLAY = u;
    flowfield_display(*s, ui);
    EXPECT_EQ(at(0.45f, 0.55f), 255) << static_cast<int>(u);
    EXPECT_EQ(at(1.05f, 0.55f), 1) << static_cast<int>(u);
    EXPECT_EQ(at(1.95f, 0.55f), 254) << static_cast<int>(u);
  }
}

TEST_F(DisplayTest, LogScaleFallsBackToLinearUnlessTheMinimumIsAboveOneMillionth) {
  struct Case {
    float offset;  // the pressure is x + offset, x from 0.05 to 1.95
    int32_t scale;
  };
  for (const Case& k : {Case{0.0f, 2}, Case{-0.05f, 1}, Case{-0.5f, 1}}) {
    make(box());
    pressure([&](float x, float) { return x + k.offset; });
    s->display.FLOW_SCALE.set(2);
    Dialog& selector = ui.load_dialog(124);  // the flow selector of the large layout
    selector.set_radio(1068);                // "Log"
    flowfield_display(*s, ui);
    EXPECT_EQ(s->display.FLOW_SCALE.cur, k.scale) << k.offset;
    EXPECT_EQ(s->display.FLOW_SCALE.prev, k.scale) << k.offset;
    EXPECT_EQ(selector.read_radio(1067), k.scale) << k.offset;  // 1 "Linear", 2 "Log"
  }
}

TEST_F(DisplayTest, LowerHalfIsTheMirrorOfTheUpperHalf) {
  make(box());
  pressure([](float x, float y) { return y * y + 0.1f * x; });
  flowfield_display(*s, ui);
  std::vector<Pixel> upper, upper_mirrored, lower_mirrored;
  for (int32_t cell = 1; cell <= s->geom.CELL_COUNT; ++cell) {
    const float x = s->geom.RCELL(2, cell), y = s->geom.RCELL(3, cell);
    upper.push_back(at(x, y));
    upper_mirrored.push_back(at(x, 1.0f - y));
  }
  s->display.DISPLAY_HALF = 2;
  flowfield_display(*s, ui);
  for (int32_t cell = 1; cell <= s->geom.CELL_COUNT; ++cell)
    lower_mirrored.push_back(at(s->geom.RCELL(2, cell), 1.0f - s->geom.RCELL(3, cell)));
  EXPECT_EQ(lower_mirrored, upper);
  EXPECT_NE(upper_mirrored, upper);  // the picture is not symmetric itself
}

TEST(TickSteps, MajorAndMinorStepsAndExponentOfARange) {
  struct Case {
    float range, major, minor;
    int32_t exponent;
  };
  for (const Case& k : {Case{0.37f, 0.5f, 0.1f, -1}, Case{1.0f, 0.2f, 0.05f, 0}, Case{7.3f, 2.0f, 0.5f, 0},
                        Case{12.0f, 0.2f, 0.05f, 1}, Case{1234.0f, 0.2f, 0.05f, 3}, Case{0.0021f, 0.4f, 0.1f, -3}}) {
    const TickSteps t = tick_steps(k.range);
    EXPECT_EQ(t.major, k.major) << k.range;
    EXPECT_EQ(t.minor, k.minor) << k.range;
    EXPECT_EQ(t.exponent, k.exponent) << k.range;
  }
}

TEST_F(DisplayTest, SurfaceElementsWithTenOrFewerSamplesShowNoMarkers) {
  make(square_body());
  const int32_t n = s->geom.SURF_ELEMENT_COUNT(1, 1);
  s->res.VARS.allocate({11, 1, n}, {0, 1, 1});
  for (int32_t j = 1; j <= n; ++j) {
    s->res.VARS(1, 1, j) = 0.8f * (static_cast<float>(j) - 0.5f);
    s->res.VARS(3, 1, j) = 10.0f * static_cast<float>(j);
  }
  for (float samples : {10.0f, 11.0f}) {
    for (int32_t j = 1; j <= n; ++j) s->res.VARS(0, 1, j) = samples;
    ui.canvas().clear();
    surface_display(*s, ui);
    EXPECT_GT(count(255), 400) << "the frame";  // white on black
    EXPECT_EQ(count(text_colour(11)) > 0, samples > 10.0f) << samples;  // the markers in light cyan
  }
}

TEST_F(DisplayTest, HistoryOfAConstantCountHasLabelsButNoCurve) {
  make(box());
  Array2<float>& h = s->eng.HISTORY;
  h.allocate({2, 200});
  for (int32_t k = 1; k <= 50; ++k) {
    h(1, k) = 1e-5f * static_cast<float>(k - 1);
    h(2, k) = 1000.0f;
  }
  s->eng.HISTORY_NEXT = 51;
  for (bool constant : {true, false}) {
    if (!constant) h(2, 30) = 1100.0f;
    ui.canvas().clear();
    history_display(*s, ui.canvas());
    EXPECT_GT(count(text_colour(12)), 0) << "the counts in light red";
    EXPECT_GT(count(text_colour(10)), 0) << "the standard deviation in light green";
    EXPECT_EQ(count(127) > 0, !constant) << "the curve";
    EXPECT_EQ(count(63) > 0, !constant) << "the arrows";
  }
}

}  // namespace
}  // namespace kolv
