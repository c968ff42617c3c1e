#include "ui/panels/panels.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "core/textio.h"
#include "engine/engine_fixture.h"
#include "scratch_dir.h"
#include "ui/displays/streamlines.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

// A headless toolkit whose window events come from the test.
class ClickToolkit : public HeadlessToolkit {
 public:
  using HeadlessToolkit::HeadlessToolkit;
  std::deque<Event> events;
  Event poll_event() override {
    if (events.empty()) return {};
    const Event e = events.front();
    events.pop_front();
    return e;
  }
};

// A case just large enough for the panels: a 1 m x 0.5 m working section, two species,
// a stream of 1000 m/s along x, and `surfaces` surfaces; the min-y side is of kind
// `min_y` (1 axis, 2 plane of symmetry, 3 stream).
class Panels : public ::testing::Test {
 protected:
  void make(int screen_class, int surfaces, int min_y, const std::string& answers = "") {
    State& c = s;
    c.display.SCREEN_CLASS = screen_class;
    c.cas.SURFACE_COUNT = surfaces;
    c.sw.SIDE_TYPE[SIDE_MIN_Y] = static_cast<SideType>(min_y);
    c.sw.AXISYMMETRIC = min_y == 1 ? 1 : 0;
    c.gas.SPECIES_COUNT = 2;
    c.cas.STREAM_SPEED = c.cas.STREAM_U = 1000.0f;
    c.cas.STREAM_MASS_DENSITY = 1e-4f;
    c.cas.XMAX = 1.0f, c.cas.YMAX = 0.5f;
    c.cas.FNUM = 1e15f;
    c.surf.SURF_TEMP.allocate({surfaces > 0 ? surfaces : 1});
    c.eng.SURF_FORCE_SAMPLE.allocate({3, surfaces > 0 ? surfaces : 1});
    c.display.UNIT_DISPLAY = Units::SI;
    c.display.REFERENCE_VALUE = -1.0f;
    c.count.OUTPUT_COUNT = 1;
    if (!answers.empty()) test::write_text("answers.txt", answers);
    ui = std::make_unique<ClickToolkit>(answers.empty() ? "" : "answers.txt");
    panels = std::make_unique<RunPanels>(s, *ui);
  }
  Dialog& panel(int32_t n) { return ui->select_dialog(n); }
  // The cells of the section, 10 x 5, whose property table says `sampled` samples of a
  // flow along +x; the flow plot drawn with margins of 0.1 m.
  void make_cells(float sampled) {
    test::make_box(s, {10, 5, 0.0f, 1.0f, 0.0f, 0.5f, {3, 3, 2, 3}});
    s.cas.SURFACE_COUNT = 1;
    s.res.VAR.allocate({s.gas.SPECIES_COUNT + 19, s.geom.CELL_COUNT}, {0, 1});
    for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
      s.res.VAR(V_SAMPLED, c) = sampled;
      s.res.VAR(V_U, c) = 1000.0f;
      s.res.VAR(V_MACH, c) = 3.0f;
      s.res.VAR(V_PRESSURE, c) = 0.01f * c;
    }
    DisplayState& d = s.display;
    d.PLOT_X_LEFT = -0.1f, d.PLOT_X_RIGHT = 1.1f, d.PLOT_Y_BOTTOM = -0.2f, d.PLOT_Y_TOP = 0.6f;
  }
  void click(int button, int x, int y) {
    Event e;
    e.kind = Event::MousePress, e.button = button, e.x = x, e.y = y;
    ui->events.push_back(e);
    EXPECT_TRUE(panels->dispatch());
  }

  test::ScratchDir dir{test::ScratchDir::Enter};
  State s;
  std::unique_ptr<ClickToolkit> ui;
  std::unique_ptr<RunPanels> panels;
};

TEST_F(Panels, UnitsAndFlowPropertyChangedInOneStepRedrawTheFlowfieldOnce) {
  make(1280, 1, 2);
  EXPECT_EQ(panels->poll(), 0);
  EXPECT_EQ(s.display.TECPLOT_OUTPUT, 2);  // without a display Tecplot output stays enabled
  panel(129).set_radio(1006);  // "Engineering (US)"
  panel(124).set_radio(1037);  // "Mach Number"
  EXPECT_EQ(panels->poll(), REDRAW_FLOW | REDRAW_SURFACE);
  EXPECT_EQ(s.display.UNIT_DISPLAY, Units::US);
  EXPECT_EQ(s.display.FLOW_PROPERTY.cur, 14);
  EXPECT_EQ(s.display.FLOW_PROPERTY.prev, 14);
  EXPECT_EQ(panels->poll(), 0);
  // Before the first output the flow selector is not read.
  s.count.OUTPUT_COUNT = 0;
  panel(124).set_radio(1068);  // "Log"
  EXPECT_EQ(panels->poll(), 0);
  EXPECT_EQ(s.display.FLOW_SCALE.cur, 1);
}

TEST_F(Panels, ZeroSpeedStreamRefusesNonDimensionalUnits) {
  make(1280, 1, 2);
  s.cas.STREAM_SPEED = 0.0f;
  panel(129).set_radio(1023);
  testing::internal::CaptureStderr();
  EXPECT_EQ(panels->poll(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Option not available"), std::string::npos) << err;
  EXPECT_NE(err.find("Cannot choose \"Non-dimensional\" for zero stream speed"), std::string::npos);
  EXPECT_EQ(s.display.UNIT_DISPLAY, Units::SI);
  EXPECT_EQ(panel(129).read_radio(1005), 1);
}

// Clicks in the flowfield display (window units) become flow coordinates through the
// plot's user ranges; the lower-half display mirrors them into the working section.
TEST_F(Panels, RightClicksStoreFiftyStreamlineStartPoints) {
  make(1280, 1, 2);
  make_cells(0.0f);  // nothing sampled yet: the points are stored, no streamline drawn
  DisplayState& d = s.display;
  auto right_click = [&](int x, int y) { click(3, x, y); };
  right_click(7500, 6500);  // the middle of the plot: x 0.5, y 0.2
  ASSERT_EQ(d.STREAMLINE_COUNT, 1);
  EXPECT_FLOAT_EQ(d.STREAMLINE_X[0], 0.5f);
  EXPECT_FLOAT_EQ(d.STREAMLINE_Y[0], 0.2f);
  right_click(5000, 8999);  // x -0.1: outside the working section
  right_click(7500, 3000);  // above the flowfield display
  EXPECT_EQ(d.STREAMLINE_COUNT, 1);
  d.DISPLAY_HALF = 2;
  right_click(7500, 6500);
  EXPECT_FLOAT_EQ(d.STREAMLINE_Y[1], 0.3f);  // YMIN + YMAX - y
  while (d.STREAMLINE_COUNT < 50) right_click(7500, 6500);
  right_click(6000, 6000);  // the 51st
  EXPECT_EQ(d.STREAMLINE_COUNT, 50);
  EXPECT_NE(d.STREAMLINE_X[49], 0.3f);
}

TEST_F(Panels, ARightClickDrawsAStreamlineAndALeftClickFillsTheQueryPanel) {
  make(1280, 1, 3);
  make_cells(100.0f);
  ui->open_main_window({67, 0, 0, 200, 200, "KOLV"});
  Canvas& c = ui->canvas();
  c.define_colour(255, 255, 255, 255);
  ASSERT_TRUE(select_flow_plot(s, c));
  c.select_colour(255);
  c.fill_area();
  const auto before = ui->canvas().pixels();
  click(3, 7500, 6500);  // x 0.5, y 0.2
  const auto after = ui->canvas().pixels();
  EXPECT_NE(after, before);
  click(1, 6875, 7500);  // x 0.35, y 0.04: the cell (4, 1)
  EXPECT_EQ(panel(125).read_text(1078), format_fortran(0.04f, "(G13.4)"));
  EXPECT_EQ(panel(125).read_text(1007), format_fortran(0.35f, "(G13.4)"));
}

TEST_F(Panels, WithoutSurfacesThereIsNoSurfaceSelectorOrForcePanel) {
  for (int screen : {800, 1280}) {
    make(screen, 0, 3);
    EXPECT_EQ(panels->layout().surface.dialog, 0);
    for (int32_t n : {119, 127, 121, 123, 126, 157, 159}) EXPECT_FALSE(ui->loaded(n)) << n;
    EXPECT_EQ(panels->poll(), 0);
    panels->update();  // no force panel to refresh
    EXPECT_TRUE(ui->loaded(screen == 800 ? 117 : 128));
  }
}

TEST_F(Panels, OneSurfaceDisablesTheSurfaceSpinsAndNoVibrationDisablesVibT) {
  make(800, 1, 3);
  EXPECT_FALSE(panel(119).enabled(1057));
  EXPECT_FALSE(panel(119).enabled(1058));
  EXPECT_FALSE(panel(121).enabled(1015));
  EXPECT_FALSE(panel(118).enabled(1032));
  EXPECT_FALSE(panel(120).enabled(1054));  // no reactions
  EXPECT_TRUE(panel(117).read_check(1079));
  EXPECT_EQ(panel(118).read_radio(1043), 13);
}

// The force panel on one surface's force sums of 2 N along the stream, 1 N across it
// and a moment of 0.5 N.m, over 1 ms of sample time.
TEST_F(Panels, ForcePanelShowsDragLiftAndMomentInEveryUnitSystem) {
  struct Case {
    int min_y, units, half;
    int32_t panel;
    double drag, lift, moment;
  } cases[] = {
      {3, 1, 1, 123, 2.0, 1.0, 0.5},
      {3, 2, 1, 133, 2.0 * 0.224809 * 0.3048, 1.0 * 0.224809 * 0.3048, 0.5 * 0.737562 * 0.3048},
      {3, 3, 1, 132, 2.0 / 25, 1.0 / 25, 0.5 / (0.5 * 25)},  // q = 0.5 1e-4 1000^2 0.5
      {2, 1, 3, 159, 4.0, 0, 0},  // full display of a symmetric plane flow: both halves
      {2, 2, 3, 160, 4.0 * 0.224809 * 0.3048, 0, 0},
      {2, 3, 3, 161, 2.0 / 25, 0, 0},
      {1, 2, 1, 131, 2.0 * 0.224809, 0, 0},  // axially symmetric: the total drag
  };
  for (const Case& c : cases) {
    make(1280, 1, c.min_y, "138 1007=0.5 radio=1005\n");
    s.clock.FLOW_TIME = 2e-3f, s.count.SAMPLE_START_TIME = 1e-3f;
    s.eng.SURF_FORCE_SAMPLE(1, 1) = 2e-18, s.eng.SURF_FORCE_SAMPLE(2, 1) = 1e-18;
    s.eng.SURF_FORCE_SAMPLE(3, 1) = 0.5e-18;
    s.display.UNIT_DISPLAY = static_cast<Units>(c.units), s.display.DISPLAY_HALF = c.half;
    panels->update();
    const char* format = c.units == 3 ? "(G11.3)" : "(G11.4)";
    const Dialog& p = panel(c.panel);
    EXPECT_EQ(p.read_text(1007), format_fortran(c.drag, format)) << c.panel;
    if (c.min_y == 3) {
      EXPECT_EQ(p.read_text(1008), format_fortran(c.lift, format)) << c.panel;
      EXPECT_EQ(p.read_text(1009), format_fortran(c.moment, format)) << c.panel;
    }
    if (c.units == 3) {
      EXPECT_EQ(p.read_text(1077), format_fortran(0.5, "(G13.5)"));
    }
  }
}

TEST_F(Panels, ReferenceInFeetAndARefusedReference) {
  make(1280, 1, 3, "138 1007=2 radio=1006\n138 1007=0\n");
  s.clock.FLOW_TIME = 2e-3f, s.count.SAMPLE_START_TIME = 1e-3f;
  panel(129).set_radio(1023);
  panels->poll();
  panels->update();
  EXPECT_FLOAT_EQ(s.display.REFERENCE_VALUE, 2 * 0.3048f);
  EXPECT_FLOAT_EQ(s.display.REFERENCE_ENTERED, 2.0f);
  // A second case asks again and gets 0: the units go back to SI.
  make(1280, 1, 3, "138 1007=0\n");
  panel(129).set_radio(1023);
  panels->poll();
  testing::internal::CaptureStderr();
  panels->update();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("must be greater than zero"), std::string::npos);
  EXPECT_EQ(s.display.UNIT_DISPLAY, Units::SI);
  EXPECT_EQ(panel(129).read_radio(1005), 1);
}

TEST_F(Panels, OutOfRangeEntriesAreReplacedByTheLastValidValue) {
  make(1280, 2, 3);
  for (const char* entry : {"3", "0", ""}) {
    panel(124).set_text(1015, entry);  // flow species of a two-species gas
    panel(127).set_text(1057, entry);  // surface number of two surfaces
    EXPECT_EQ(panels->poll(), 0) << entry;
    EXPECT_EQ(panel(124).read_text(1015), "1");
    EXPECT_EQ(panel(127).read_text(1057), "1");
  }
  panel(127).set_text(1057, "2");
  EXPECT_EQ(panels->poll(), REDRAW_SURFACE);
  EXPECT_EQ(s.display.SURFACE_NUMBER.cur, 2);
}

TEST_F(Panels, OutputRequestAdvancesTheFileNumberAndSwitchesTheCommandOff) {
  make(800, 1, 3);
  panel(117).set_radio(1023);
  panel(117).set_check(1079, false);
  panels->poll();
  EXPECT_EQ(s.display.FILE_NUMBER, 2);
  EXPECT_EQ(panel(117).read_text(1015), "2");
  EXPECT_EQ(panel(117).read_radio(1023), 2);  // the hidden button is on
  EXPECT_EQ(s.display.TECPLOT_OUTPUT, 2);      // the small layout has no switch
}

TEST_F(Panels, OutputRequestSaysOnTheMessageLineWhatItWroteAndWhere) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  make(1280, 1, 3);
  ui->open_main_window({67, 0, 0, 100, 100, "KOLV"});
  const std::string here = std::filesystem::current_path().string();
  panel(128).set_radio(1023);  // the screen image is ticked at the start
  panels->poll();
  EXPECT_EQ(panel(120).read_text(1020), "W0001.BMP written in " + here);
  panel(128).set_check(1089, false);
  panel(128).set_radio(1023);
  panels->poll();
  EXPECT_EQ(panel(120).read_text(1020), "No file written (no box ticked); the result files are in " + here);
}

TEST_F(Panels, ReactionTypeAndOutputMessagesGoToTheMessageLine) {
  make(1280, 1, 3);
  s.gas.REACTION_COUNT = 23;
  s.count.REACTION_TALLY.allocate({23});
  panel(120).set_text(1054, "5");
  panels->poll();
  EXPECT_EQ(panel(120).read_text(1020), "Reaction type    5 is O2+O->3O");
  s.count.LOG_MESSAGE = "Sample reset due to molecule number change by six standard deviations";
  panels->after_flow(true);
  EXPECT_EQ(panel(120).read_text(1020), "Sample reset due to molecule number change by six standard deviations");
  panels->after_flow(true);
  EXPECT_EQ(panel(120).read_text(1020), "");
}

// Panel lines of an answers file set the panels before the time loop.
TEST_F(Panels, AnswersFileSetsPanelFields) {
  make(1280, 1, 3, "panel 124 radio=1042 1046=2\npanel 128 radio=1090\n");
  EXPECT_EQ(panels->poll(), REDRAW_FLOW);
  EXPECT_EQ(s.display.FLOW_SCALE.cur, 3);
  EXPECT_EQ(s.display.COLOUR_MAP.cur, 2);
  EXPECT_EQ(s.display.TECPLOT_OUTPUT, 1);
}

// A number shown in a G format is written again only when its text would change.
TEST(ShownNumber, FormatsOnlyWhenTheTextChanges) {
  Dialog d(dialog_template(123));
  ShownNumber n;
  struct Case { double v; bool rewritten; } cases[] = {
      {1.23456, true}, {1.2346, false}, {1.2344, true}, {-1.2344, true}, {-1.23436, false},
      {0.0, true}, {0.0, false}, {9999.6, true}, {9999.7, false}};
  for (const Case& c : cases) {
    const uint64_t before = d.revision();
    n.show(d, 1007, c.v, "(G11.4)", 4);
    EXPECT_EQ(d.revision() != before, c.rewritten) << c.v;
    EXPECT_EQ(d.read_text(1007), format_fortran(c.v, "(G11.4)")) << c.v;
  }
}

}  // namespace
}  // namespace kolv
