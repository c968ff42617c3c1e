// The point query on hand-built property tables: the values per unit system, the
// panels and dialogs they fill, and the points that query nothing.
#include "ui/panels/point_query.h"

#include <gtest/gtest.h>

#include <map>

#include "core/textio.h"
#include "engine/engine_fixture.h"
#include "geometry/geometry_fixture.h"
#include "ui/displays/flowfield_display.h"
#include "ui/displays/streamlines.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

// A headless toolkit that records every showing of a dialog.
struct Showing {
  int32_t dialog;
  int x, y;
  ShowMode mode;
};
// Only show_dialog is overridden, so dialogs load, fill and close as in the headless base, and
// tests can read their texts as well as the recorded showings.
class RecordingToolkit : public HeadlessToolkit {
 public:
  std::vector<Showing> shown;
  void show_dialog(int x, int y, int focus, ShowMode mode) override {
    // Recorded before forwarding, so the number is that of the dialog current on entry.
    shown.push_back({current().number(), x, y, mode});
    HeadlessToolkit::show_dialog(x, y, focus, mode);
  }
};

// A 1 m x 1 m section of 10 x 10 cells of a two-species vibrating gas whose cell
// (i, j) holds recognisable values, sampled well enough to be queried; the flow plot,
// white, is drawn in a 200 x 200 window.
struct PointQueryTest : ::testing::Test {
  State s;
  RecordingToolkit ui;
  PointQueryTest() {
    test::set_gas(s, test::Gas::Air);
    s.gas.MAX_VIB_MODES = 1;
    test::make_box(s, {10, 10, 0.0f, 1.0f, 0.0f, 1.0f, {3, 3, 3, 3}});
    CaseParams& c = s.cas;
    c.STREAM_SPEED = 1000.0f, c.STREAM_PRESSURE = 2.0f, c.STREAM_DENSITY = 1.0e20f;
    c.STREAM_MASS_DENSITY = 5.0e-6f, c.STREAM_TEMPERATURE = 200.0f;
    // Cells are numbered from 1, and the row count grows with the species count because each
    // species has its own percentage row.
    s.res.VAR.allocate({s.gas.SPECIES_COUNT + 19, s.geom.CELL_COUNT}, {0, 1});
    s.count.SAMPLE_COUNT = 10;
    for (int32_t n = 1; n <= s.geom.CELL_COUNT; ++n) {
      // The pattern makes each value traceable: row 7 of cell 53 holds 70 + 0.53 = 70.53. With 100
      // cells the cell part stays at or below 1, so no two rows can be confused.
      for (int32_t row = 1; row <= V_SPECIES_PERCENT + 2; ++row) s.res.VAR(row, n) = 10.0f * row + 0.01f * n;
      // Set after the row loop, which could otherwise overwrite it with the pattern. 100 samples
      // are well above twice the SAMPLE_COUNT of 10.
      s.res.VAR(V_SAMPLED, n) = 100.0f;
    }
    s.display.QUERY_SPECIES.set(2);
    ui.open_main_window({67, 0, 0, 200, 200, "KOLV"});
    DisplayState& d = s.display;
    // The plot reaches 0.05 m beyond the section on each side, so a point can lie on the plot and
    // still be outside the flow. The ranges are set before select_flow_plot is called.
    d.PLOT_X_LEFT = -0.05f, d.PLOT_Y_BOTTOM = -0.05f, d.PLOT_X_RIGHT = 1.05f, d.PLOT_Y_TOP = 1.05f;
    Canvas& cv = ui.canvas();
    cv.define_colour(255, 255, 255, 255);
    select_flow_plot(s, cv);
    // A white background lets a marker pixel, colour index 0, be told from an untouched one.
    cv.select_colour(255);
    cv.fill_area();
  }
  float var(int32_t row, int32_t cell) const { return s.res.VAR(row, cell); }
};

TEST_F(PointQueryTest, FieldsFollowTheUnitSystem) {
  // Cells run along x first: x 0.25 is in column 3 and y 0.55 in row 6, so the number is (6 - 1) *
  // 10 + 3 = 53.
  const int32_t n = 5 * 10 + 3;  // the cell of (0.25, 0.55)
  struct Case {
    int32_t units, field;
    float expected;
  };
  // SI shows table values as they are, US scales them (0.55 m becomes about 1.804 ft), and
  // non-dimensional divides by the stream values. Fields 1009 and 1010 also change source:
  // velocity components in SI, but speed ratio and flow angle in non-dimensional units. Mach
  // number and non-dimensional position are not scaled.
  const Case cases[] = {
      {1, 1007, 0.25f},
      {1, 1010, var(V_V, n)},
      {1, 1083, var(V_DENSITY, n)},
      {1, 1087, var(V_T_VIBRATIONAL, n)},
      {1, 1086, var(V_SPECIES_PERCENT + 2, n)},
      {1, 1095, var(V_SEPARATION_RATIO, n)},
      {2, 1008, 0.55f * 3.28084f},
      {2, 1009, var(V_U, n) * 3.28084f},
      {2, 1078, var(V_PRESSURE, n) * 0.0208854f},
      {2, 1082, var(V_NUMBER_DENSITY, n) * 0.028317f},
      {2, 1083, var(V_DENSITY, n) * 0.062428f},
      {2, 1088, var(V_T_OVERALL, n) * 1.8f - 459.4f},
      {2, 1077, var(V_MACH, n)},
      {3, 1007, 0.25f},
      {3, 1009, var(V_SPEED, n) / 1000.0f},
      {3, 1010, var(V_FLOW_ANGLE, n)},
      {3, 1078, var(V_PRESSURE, n) / 2.0f},
      {3, 1082, var(V_NUMBER_DENSITY, n) / 1.0e20f},
      {3, 1083, var(V_DENSITY, n) / 5.0e-6f},
      {3, 1084, var(V_T_TRANSLATIONAL, n) / 200.0f},
  };
  for (const Case& c : cases) {
    std::map<int32_t, float> f;
    for (const QueryField& q : query_fields(s, n, 0.25f, 0.55f, static_cast<Units>(c.units), true)) f[q.field] = q.value;
    // Stops before the map is indexed, since operator[] would insert a missing field as 0 and hide
    // its absence.
    ASSERT_EQ(f.count(c.field), 1u) << c.units << " " << c.field;
    EXPECT_FLOAT_EQ(f[c.field], c.expected) << c.units << " " << c.field;
  }
  EXPECT_EQ(query_fields(s, n, 0.25f, 0.55f, Units::SI, false).size(), 12u);  // no species or separation field
}

TEST_F(PointQueryTest, ATemperatureOfZeroKelvinIsBlankInEveryUnitSystem) {
  s.display.SCREEN_CLASS = 1280;
  // Cell 53 again, the cell of the queried point. Zero must be recognised in kelvin: after the US
  // conversion it would read 0 * 1.8 - 459.4 = -459.4.
  s.res.VAR(V_T_VIBRATIONAL, 53) = 0.0f;
  for (Units u : {Units::SI, Units::US, Units::NonDimensional}) {
    s.display.UNIT_DISPLAY = u;
    ASSERT_TRUE(point_query(s, ui, 0.25f, 0.55f, AS_CLICKED));
    // Each unit system has its own panel, so the one to read is looked up on every pass.
    const Dialog& d = ui.select_dialog(query_dialog(1280, u));
    EXPECT_EQ(d.read_text(1087), "") << static_cast<int>(u);   // vibrational: none
    EXPECT_NE(d.read_text(1088), "") << static_cast<int>(u);   // the overall temperature is shown
  }
}

TEST_F(PointQueryTest, TheLargeLayoutFillsAndRaisesThePanelOfTheUnits) {
  s.display.SCREEN_CLASS = 1280;
  s.display.UNIT_DISPLAY = Units::US;
  // Replaces the fixture's single mode, and must precede the query because the controls are
  // disabled while it fills the panel.
  s.gas.MAX_VIB_MODES = 0;  // no vibration: the vibrational field is disabled
  ASSERT_TRUE(point_query(s, ui, 0.25f, 0.55f, AS_CLICKED));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].dialog, 141);
  EXPECT_EQ(ui.shown[0].x, 7000);
  EXPECT_EQ(ui.shown[0].y, 0);
  EXPECT_EQ(ui.shown[0].mode, ShowMode::Modeless);
  const Dialog& d = ui.select_dialog(141);
  EXPECT_EQ(d.read_text(1078), format_fortran(var(V_PRESSURE, 53) * 0.0208854f, "(G13.4)"));
  EXPECT_EQ(d.read_text(1007), format_fortran(0.25f * 3.28084f, "(G13.4)"));
  EXPECT_FALSE(d.enabled(1087));
  EXPECT_FALSE(d.enabled(1026));
  EXPECT_TRUE(d.enabled(1088));
}

TEST_F(PointQueryTest, TheSmallLayoutShowsTheDialogModallyAndClosesIt) {
  s.display.SCREEN_CLASS = 800;
  // With both coordinates at 50 the dialog is expected at (85, 260), 35 and 210 further on.
  s.display.DIALOG_X = 50, s.display.DIALOG_Y = 50;
  ASSERT_TRUE(point_query(s, ui, 0.25f, 0.55f, AS_CLICKED));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].dialog, 122);
  EXPECT_EQ(ui.shown[0].x, 85);
  EXPECT_EQ(ui.shown[0].y, 260);
  EXPECT_EQ(ui.shown[0].mode, ShowMode::Modal);
  // The dialog is unloaded by the time the query returns, so this test checks the recorded showing
  // and not the field texts.
  EXPECT_FALSE(ui.loaded(122));
}

TEST_F(PointQueryTest, TheMarkerShowsTheQueriedPointAndMovesWithTheNextQuery) {
  s.display.SCREEN_CLASS = 1280;
  auto marked = [&](float x, float y) { return ui.canvas().pixel(ui.canvas().user_px(x), ui.canvas().user_py(y)) == 0; };
  ASSERT_TRUE(point_query(s, ui, 0.25f, 0.3f, AS_CLICKED));
  EXPECT_TRUE(marked(0.25f, 0.3f));
  s.display.DISPLAY_HALF = HALF_LOWER;
  ASSERT_TRUE(point_query(s, ui, 0.55f, 0.2f, LOWER_HALF));
  // The section spans y 0 to 1, so the lower half draws y 0.2 at 0 + 1 - 0.2 = 0.8.
  EXPECT_TRUE(marked(0.55f, 0.8f));  // mirrored as the lower half is drawn
  EXPECT_FALSE(marked(0.55f, 0.2f));
  // The first point was at y 0.3, so 0.7 is where it would appear if it were redrawn in the lower
  // half.
  EXPECT_FALSE(marked(0.25f, 0.7f));  // the earlier marker is gone
  flowfield_display(s, ui);           // and the marker stays in every drawing
  EXPECT_TRUE(marked(0.55f, 0.8f));
}

TEST_F(PointQueryTest, APointOutsideTheSectionOrInAThinlySampledCellQueriesNothing) {
  s.display.SCREEN_CLASS = 1280;
  // Exactly twice the SAMPLE_COUNT of 10, which is still too few: the count has to be above the
  // limit.
  s.res.VAR(V_SAMPLED, 53) = 20.0f;
  // Taken after the fixture's own drawing, so a marker drawn by a refused query would show as a
  // changed revision.
  const uint64_t picture = ui.canvas().revision();
  EXPECT_FALSE(point_query(s, ui, 0.25f, 0.55f, AS_CLICKED));
  // This point and the next lie in the plot's 0.05 m margin, so they are refused for being outside
  // the section although the plot covers them.
  EXPECT_FALSE(point_query(s, ui, 1.02f, 0.5f, AS_CLICKED));
  EXPECT_FALSE(point_query(s, ui, 0.5f, -0.01f, AS_CLICKED));
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(ui.canvas().revision(), picture);
}

TEST(PointQuery, APointInsideABodyQueriesNothing) {
  testing::CaseSpec c;
  c.surfaces.push_back({testing::square(-0.5, -0.5, 0.5, 0.5)});
  auto s = testing::make_case(c);
  // The geometry is set up before the property table, which is sized by the cell count.
  set_up_geometry(*s);
  s->gas.SPECIES_COUNT = 1;
  s->res.VAR.allocate({20, s->geom.CELL_COUNT}, {0, 1});
  // Every cell gets enough samples, including those the body covers, so the refusal below comes
  // from the body and not from thin sampling.
  for (int32_t n = 1; n <= s->geom.CELL_COUNT; ++n) s->res.VAR(V_SAMPLED, n) = 100.0f;
  RecordingToolkit ui;
  ui.open_main_window({67, 0, 0, 100, 100, "KOLV"});
  EXPECT_FALSE(point_query(*s, ui, 0.05f, -0.1f, AS_CLICKED));
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(point_query(*s, ui, 0.8f, 0.8f, AS_CLICKED));  // in the flow around it
}

}  // namespace
}  // namespace kolv
