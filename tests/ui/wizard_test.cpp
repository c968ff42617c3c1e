// The data entry wizard driven by scripted answers, as `kolv run --wizard` drives it:
// what it writes to KOLV.DAT, in either unit system, in modify mode, from polyline
// files, with the arc check, and when it is stopped half-way.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "run/state.h"
#include "case/case_data.h"
#include "case/conversion.h"
#include "core/errors.h"
#include "scratch_dir.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/wizard/wizard.h"

namespace kolv {
namespace {

using test::read_text;
using test::ScratchDir;
using test::write_text;

// The headless toolkit that also keeps the message boxes and every showing of a dialog with
// the field texts the dialog held before its answer (its presets), modal or modeless.
class RecordingToolkit : public HeadlessToolkit {
 public:
  struct Showing {
    int32_t dialog;
    Dialog presets;
  };
  explicit RecordingToolkit(const std::string& answers) : HeadlessToolkit(answers) {
    open_main_window({67, 0, 0, 1020, 715, "wizard"});
  }
  void show_dialog(int x, int y, int focus, ShowMode mode) override {
    shown.push_back({current().number(), current()});
    if (current().number() == stop_at) std::raise(SIGTERM);
    HeadlessToolkit::show_dialog(x, y, focus, mode);
  }
  void message_box(const std::string& text, const std::string& title, Icon icon) override {
    boxes.push_back(title + ": " + text);
  }
  void dialog_unloading(int32_t number) override { finals.push_back({number, *dialogs_.at(number)}); }
  // The last state of a dialog when it was unloaded.
  const Dialog& final_state(int32_t dialog) const {
    for (auto s = finals.rbegin(); s != finals.rend(); ++s)
      if (s->dialog == dialog) return s->presets;
    throw std::runtime_error("dialog " + std::to_string(dialog) + " was not unloaded");
  }
  // The presets of the n-th showing (from 0) of a dialog.
  const Dialog& presets(int32_t dialog, int n = 0) const {
    for (const Showing& s : shown)
      if (s.dialog == dialog && n-- == 0) return s.presets;
    throw std::runtime_error("dialog " + std::to_string(dialog) + " was not shown");
  }
  int count(int32_t dialog) const {
    int n = 0;
    for (const Showing& s : shown) n += s.dialog == dialog;
    return n;
  }
  std::vector<Showing> shown, finals;
  std::vector<std::string> boxes;
  int32_t stop_at = 0;  // a SIGTERM arrives when this dialog is shown
};

// Runs the wizard in the current folder on an answers script.
struct WizardRun {
  explicit WizardRun(const std::string& answers, int32_t units = 1) : ui(write_answers(answers)) {
    s.opt.UNIT_SYSTEM = static_cast<Units>(units);
  }
  static std::string write_answers(const std::string& answers) {
    write_text("answers.txt", answers);
    return "answers.txt";
  }
  void run() { DATA_WIZARD(s, ui); }
  State s;
  RecordingToolkit ui;
};

// A closed half disc of radius 0.2 on y = 0 in a plane section without symmetry: a
// straight base from (-0.2, 0) to (0.2, 0) and an anticlockwise arc back over the top.
const char* const HALF_DISC_SI =
    "102 radio=1005\n"
    "101 1002=12.5\n"
    "103 radio=1005\n"
    "104 radio=1005\n"
    "105 1007=-1 1008=1.5 1009=-0.75 1010=0.75\n"
    "107 1015=1\n"
    "108 1015=2 radio=1005\n"
    "109 1007=-0.2 1008=0\n"
    "110 radio=1005\n"
    "111 1007=0.2 1008=0\n"
    "110 radio=1023\n"
    "112 1007=-0.2 1008=0 1009=0 1010=0\n"
    "113 radio=1005 1007=400\n"
    "114 1007=2e20 1008=250 1009=800 1010=50 radio=1005\n"
    "115 radio=1005\n";

void expect_half_disc(const CaseInput& c, float tol) {
  auto near = [tol](float a, float b) { EXPECT_NEAR(a, b, tol * std::max(1.0f, std::fabs(b))); };
  near(c.megabytes, 12.5f);
  EXPECT_EQ(c.flow_type, 0);
  near(c.xmin, -1.0f);
  near(c.xmax, 1.5f);
  near(c.ymin, -0.75f);
  near(c.ymax, 0.75f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.side[i], 3);
  ASSERT_EQ(c.surfaces.size(), 1u);
  const auto& seg = c.surfaces[0].segments;
  ASSERT_EQ(seg.size(), 2u);
  EXPECT_EQ(seg[0].type, 1);
  near(seg[0].xs, -0.2f);
  near(seg[0].xe, 0.2f);
  EXPECT_EQ(seg[1].type, -2);
  near(seg[1].xs, 0.2f);
  near(seg[1].xe, -0.2f);
  EXPECT_FLOAT_EQ(seg[1].ye, 0.0f);
  near(c.surfaces[0].temperature, 400.0f);
  EXPECT_EQ(c.cutoff, 0);
  EXPECT_NEAR(c.density / 2e20f, 1.0f, tol);
  near(c.temperature, 250.0f);
  near(c.u, 800.0f);
  near(c.v, 50.0f);
}

TEST(Wizard, NewPlaneCaseWithLineAndArcIsWrittenAndConverted) {
  ScratchDir dir(ScratchDir::Enter);
  WizardRun w(HALF_DISC_SI);
  w.run();
  expect_half_disc(read_case_input("KOLV.DAT"), 1e-6f);
  EXPECT_FALSE(std::filesystem::exists("KOLV.OLD"));  // new data copy nothing
  // The conversion and the general data reader (which checks every arc) accept it.
  convert_case_data(w.s, "KOLV.DAT", "VESKD.DAT");
  State run;
  read_case_data(run, "VESKD.DAT", "VESKD.TXT");
  EXPECT_EQ(run.cas.SURFACE_COUNT, 1);
}

TEST(Wizard, DefaultCylinderAnswersGiveTheExampleFile) {
  ScratchDir dir(ScratchDir::Enter);
  WizardRun w(read_text(KOLV_EXAMPLES "/cylinder/wizard-answers.txt"));
  w.run();
  EXPECT_EQ(read_text("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
}

TEST(Wizard, UsUnitsGiveTheSameSiValues) {
  ScratchDir dir(ScratchDir::Enter);
  // The half disc in feet, ft/s, per cubic foot and degrees F.
  WizardRun w(
      "102 radio=1005\n"
      "101 1002=12.5\n"
      "103 radio=1005\n"
      "104 radio=1005\n"
      "149 1007=-3.280840 1008=4.921260 1009=-2.460630 1010=2.460630\n"
      "107 1015=1\n"
      "108 1015=2 radio=1005\n"
      "145 1007=-0.6561680 1008=0\n"
      "110 radio=1005\n"
      "144 1007=0.6561680 1008=0\n"
      "110 radio=1023\n"
      "143 1007=-0.6561680 1008=0 1009=0 1010=0\n"
      "150 radio=1005 1007=260.6\n"       // 400 K
      "146 1007=5.66337e18 1008=-9.4 1009=2624.672 1010=164.0420 radio=1005\n"  // 250 K
      "115 radio=1005\n",
      2);
  w.run();
  expect_half_disc(read_case_input("KOLV.DAT"), 2e-6f);
  // US presets are the SI resource values' twins, and the stream shows feet.
  EXPECT_EQ(w.ui.presets(146).read_text(1007), "1.E19");
  EXPECT_EQ(w.ui.presets(146).read_text(1022), "/cu ft");
}

TEST(Wizard, ModifyModeWithEveryPresetReproducesTheOldFile) {
  ScratchDir dir(ScratchDir::Enter);
  {
    WizardRun w(HALF_DISC_SI);
    w.run();
  }
  const std::string old = read_text("KOLV.DAT");
  WizardRun w("");  // every dialog keeps its presets; "Modify" is the first one's
  w.run();
  EXPECT_EQ(read_text("KOLV.DAT"), old);
  EXPECT_EQ(read_text("KOLV.OLD"), old);
  EXPECT_TRUE(w.ui.boxes.empty());
  EXPECT_EQ(w.ui.presets(105).read_real(1010), 0.75f);
  EXPECT_EQ(w.ui.presets(110, 1).read_radio(1005), 3);  // the arc's sense
}

TEST(Wizard, ChangedSurfaceCountSwitchesToNewDataOnce) {
  ScratchDir dir(ScratchDir::Enter);
  write_text("KOLV.DAT", read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  WizardRun w(
      "102 radio=1006\n"
      "101\n"
      "103\n"
      "104\n"
      "106\n"
      "107 1015=2\n"
      "108 1015=1\n"
      "109 1007=0.1 1008=0\n"
      "110 radio=1023\n"
      "112 1007=-0.1 1008=0 1009=0 1010=0\n"
      "113\n"
      "108 1015=3\n"  // a changed segment count no longer matters: the data are new
      "109 1007=-0.4 1008=0.3\n"
      "110\n"
      "111 1007=0.8 1008=0.3\n"
      "110\n"
      "111 1007=0.8 1008=0.35\n"
      "110\n"
      "111 1007=-0.4 1008=0.35\n"
      "113\n"
      "114 radio=1005\n"
      "115\n");
  w.run();
  ASSERT_EQ(w.ui.boxes.size(), 1u);
  EXPECT_EQ(w.ui.boxes[0], "Data Status must Change: from Modify to New due to the Altered Number of Surfaces");
  // Presets before the change come from KOLV.OLD, after it from the templates.
  EXPECT_EQ(w.ui.presets(106).read_real(1007), -0.4f);
  EXPECT_EQ(w.ui.presets(108).read_int(1015), 0);
  EXPECT_EQ(w.ui.presets(109).read_real(1007), 0.0f);
  EXPECT_EQ(w.ui.presets(113).read_real(1007), 300.0f);
  EXPECT_EQ(w.ui.presets(114).read_real(1008), 300.0f);
  const CaseInput c = read_case_input("KOLV.DAT");
  ASSERT_EQ(c.surfaces.size(), 2u);
  EXPECT_EQ(c.surfaces[1].segments.size(), 3u);
  EXPECT_EQ(c.surfaces[0].temperature, 300.0f);
  EXPECT_EQ(c.u, 300.0f);
}

// One surface of three segments from a polyline file, after `before` the answers
// that lead to it.
const char* const TO_SURFACE =
    "102 radio=1005\n101\n103\n104\n105\n107 1015=1\n";
const char* const AFTER_SURFACE = "113\n114 radio=1005\n115\n";

TEST(Wizard, PolylineReadReversedRunsFromTheLastPoint) {
  ScratchDir dir(ScratchDir::Enter);
  write_text("wing.dat", "-0.3 0.1\n0.0, 0.2\n  0.2 0.15\n0.3 -0.1\n\n");
  WizardRun w(std::string(TO_SURFACE) + "108 1015=3 radio=1006\nfile wing.dat\n163 radio=1006\n" + AFTER_SURFACE);
  w.run();
  const auto seg = read_case_input("KOLV.DAT").surfaces.at(0).segments;
  ASSERT_EQ(seg.size(), 3u);
  const float x[4] = {0.3f, 0.2f, 0.0f, -0.3f}, y[4] = {-0.1f, 0.15f, 0.2f, 0.1f};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(seg[k].type, 1);
    EXPECT_FLOAT_EQ(seg[k].xs, x[k]);
    EXPECT_FLOAT_EQ(seg[k].ys, y[k]);
    EXPECT_FLOAT_EQ(seg[k].xe, x[k + 1]);
    EXPECT_FLOAT_EQ(seg[k].ye, y[k + 1]);
  }
}

TEST(Wizard, UnusablePolylineFileIsNamedAndTheSurfaceAskedAgain) {
  struct Case {
    const char* contents;  // nullptr: no such file
    const char* message_part;
  } cases[] = {
      {nullptr, "wing.dat: the polyline file cannot be opened"},
      {"0 0\n1 1\n2 2\n", "wing.dat: holds 3 points; a polyline of 3 segments needs 4"},
      {"0 0\n1 1\n2 2\n3 3\n4 4\n", "wing.dat: holds 5 points"},
      {"0 0\n1 abc\n2 2\n3 3\n", "wing.dat line 2: expected the x and y of a point, found \"1 abc\""},
  };
  for (const Case& c : cases) {
    ScratchDir dir(ScratchDir::Enter);
    if (c.contents) write_text("wing.dat", c.contents);
    WizardRun w(std::string(TO_SURFACE) +
                "108 1015=3 radio=1006\nfile wing.dat\n163\n"
                "108 1015=1 radio=1005\n109 1007=0.1\n110 radio=1006\n112 1007=-0.1 1009=0\n" +
                AFTER_SURFACE);
    w.run();
    ASSERT_EQ(w.ui.boxes.size(), 1u);
    EXPECT_NE(w.ui.boxes[0].find(c.message_part), std::string::npos) << w.ui.boxes[0];
    EXPECT_EQ(w.ui.count(108), 2);
    const auto seg = read_case_input("KOLV.DAT").surfaces.at(0).segments;
    ASSERT_EQ(seg.size(), 1u);  // only the segment entered afterwards
    EXPECT_EQ(seg[0].type, 2);
  }
}

TEST(Wizard, ArcEndMustLieOnTheCircleThroughItsStart) {
  // The start is 0.1 from the centre; the end at 0.1 times the factor.
  struct Case {
    const char* end_x;
    bool accepted;
  } cases[] = {{"-0.10005", true}, {"-0.09995", true}, {"-0.1002", false}, {"-0.0998", false}};
  for (const Case& c : cases) {
    ScratchDir dir(ScratchDir::Enter);
    WizardRun w(std::string(TO_SURFACE) + "108 1015=1\n109 1007=0.1\n110 radio=1023\n112 1007=" + c.end_x +
                " 1009=0\n" + (c.accepted ? "" : "112 1007=-0.1\n") + AFTER_SURFACE);
    w.run();
    EXPECT_EQ(w.ui.count(112), c.accepted ? 1 : 2) << c.end_x;
    EXPECT_EQ(w.ui.boxes.size(), c.accepted ? 0u : 1u) << c.end_x;
    if (!c.accepted) {
      EXPECT_EQ(w.ui.boxes.at(0), "Data Error: Invalid arc data. Try again.");
      EXPECT_EQ(w.ui.presets(112, 1).read_text(1007), c.end_x);  // asked again with the answer given
    }
  }
}

// A refused answer with no line left ends the run with a message that says where the
// answers ended: before the dialog (its presets refused) or at the line that answered it.
TEST(Wizard, RefusedAnswerWithNoFurtherLineSaysWhereTheAnswersEnded) {
  const struct {
    std::string answers, message;
  } cases[] = {
      {std::string(TO_SURFACE) + "108 1015=1\n109 1007=0.1\n110 radio=1023\n112 1007=-0.2 1009=0\n",
       "the answers file answers.txt ends at line 10, which answered dialog 112 (\"Arc Data\"), with no other answer "
       "after it: Invalid arc data."},
      {TO_SURFACE, "the answers file answers.txt ended before dialog 108 (\"Surface Definition\") was answered, and "
                   "the dialog's preset values are refused: The number of segments must be 1 to 1000000."},
  };
  for (const auto& c : cases) {
    ScratchDir dir(ScratchDir::Enter);
    write_text("KOLV.DAT", "kept\n");
    WizardRun w(c.answers);
    try {
      w.run();
      ADD_FAILURE() << "no error";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_text("KOLV.DAT"), "kept\n");
  }
}

// An answer that is not a number ends the run with the answers file's line, the dialog
// and the field; KOLV.DAT is left as it was. A blank field still reads as -999.
TEST(Wizard, AnswersThatAreNoNumbersAreRefusedWithTheirLine) {
  const struct {
    const char* answers;
    const char* message;
  } cases[] = {
      {"102 radio=1005\n101\n103\n104 radio=1006\n106 1007=abc 1008=0.8\n",
       "line 5: \"Working Section Size\", \"Minimum x coordinate\": \"abc\" is not a number"},
      {"102 radio=1005\n101\n103\n104 radio=1006\n106 1008=1,5\n",
       "line 5: \"Working Section Size\", \"Maximum x coordinate\": \"1,5\" is not a number; a number is expected, "
       "with a decimal point"},
      {"102 radio=1005\n101 1002=ten\n", "line 2: \"SET THE COMPUTER MEMORY\""},
      {"102 radio=1005\n101\n103\n104\n105\n107 1015=one\n", "line 6: \"Number of Surfaces\""},
  };
  for (const auto& c : cases) {
    ScratchDir dir(ScratchDir::Enter);
    write_text("KOLV.DAT", "kept\n");
    WizardRun w(c.answers);
    try {
      w.run();
      ADD_FAILURE() << "accepted: " << c.answers;
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_text("KOLV.DAT"), "kept\n");
  }
}

TEST(Wizard, StreamEstimatesForStandardAir) {
  // 1.0E20 per cubic metre at 300 K and 300 m/s in 20 % O2 and 80 % N2, by hand:
  // A_O2 = 0.2 n pi/4 (0.91)^0.27, A_N2 = 0.8 n pi/4 (0.91)^0.24;
  // 1/l_O2 = A_O2 (8.14E-10)^2 sqrt(2) + A_N2 (8.24E-10)^2 sqrt(1 + 5.312/4.65),
  // 1/l_N2 = A_O2 (8.24E-10)^2 sqrt(1 + 4.65/5.312) + A_N2 (8.34E-10)^2 sqrt(2),
  // l = 0.2 l_O2 + 0.8 l_N2 = 1.336788E-2 m;
  // m = 4.7824E-26 kg, M = 300 / sqrt(1.4 x 1.3806E-23 x 300 / m) = 0.8615602;
  // w = 0.746, Re = sqrt(1.4 / 2 pi) (5.508)(3.508)(2/15) M / l = 78.37715 per metre.
  const StreamEstimates e = stream_estimates(Options(), 1.0e20f, 300.0f, 300.0f, 0.0f);
  EXPECT_NEAR(e.mean_free_path, 1.336788e-2f, 1e-5f * 1.336788e-2f);
  EXPECT_NEAR(e.mach, 0.8615602f, 1e-5f);
  EXPECT_NEAR(e.reynolds_per_metre, 78.37715f, 1e-3f);
  // No density or temperature to speak of: the mean free path is "infinite", no Mach number.
  EXPECT_EQ(stream_estimates(Options(), 0.5f, 300.0f, 300.0f, 0.0f).mean_free_path, 1.0e20f);
  EXPECT_EQ(stream_estimates(Options(), 1.0e20f, 0.5f, 300.0f, 0.0f).mach, 0.0f);
}

TEST(Wizard, StreamDialogShowsTheEstimatesInTheEntryUnits) {
  // The same stream (1.0E20 per cubic metre, 300 K, 300 m/s) in either unit system: the
  // mean free path in metres or feet, the Reynolds number per metre or per foot.
  struct Case {
    int32_t units;
    const char* answer;
    float mfp, reynolds;
  } cases[] = {
      {1, "114 1007=1e20 1008=300 1009=300 radio=1005\n", 1.336788e-2f, 78.37715f},
      {2, "146 1007=2.831685e18 1008=80.6 1009=984.2520 radio=1005\n", 1.336788e-2f / 0.3048f, 78.37715f * 0.3048f},
  };
  for (const Case& c : cases) {
    ScratchDir dir(ScratchDir::Enter);
    const std::string point = c.units == 1 ? "109 1007=0.1\n110 radio=1023\n112 1007=-0.1 1009=0\n113\n"
                                           : "145 1007=0.1\n110 radio=1023\n143 1007=-0.1 1009=0\n150\n";
    WizardRun w(std::string("102 radio=1005\n101\n103\n104 radio=1006\n") + (c.units == 1 ? "106\n" : "148\n") +
                    "107 1015=1\n108 1015=1\n" + point + c.answer + "115\n",
                c.units);
    w.run();
    const Dialog& d = w.ui.final_state(c.units == 1 ? 114 : 146);
    EXPECT_NEAR(d.read_real(1078), c.mfp, 1e-5f * c.mfp);
    EXPECT_NEAR(d.read_real(1077), 0.8615602f, 1e-5f);
    EXPECT_NEAR(d.read_real(1082), c.reynolds, 1e-5f * c.reynolds);
    EXPECT_FALSE(d.enabled(1010));  // symmetric flow: no y velocity
    EXPECT_EQ(read_case_input("KOLV.DAT").v, 0.0f);
  }
}

TEST(Wizard, StoppedHalfWayLeavesTheOldFileAsItWas) {
  ScratchDir dir(ScratchDir::Enter);
  const std::string old = read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  write_text("KOLV.DAT", old);
  WizardRun w(std::string(TO_SURFACE) + "108 1015=1\n");
  w.ui.stop_at = 108;  // SIGTERM while the surface is being defined: the program ends at once
  EXPECT_EXIT(w.run(), ::testing::ExitedWithCode(EXIT_INTERRUPTED), "stopped at once by an interrupt");
  EXPECT_EQ(read_text("KOLV.DAT"), old);
  for (const auto& f : std::filesystem::directory_iterator("."))
    EXPECT_TRUE(f.path().filename() == "KOLV.DAT" || f.path().filename() == "answers.txt") << f.path();
}

TEST(Wizard, NoFileToModifyIsReportedAndEndsTheRun) {
  ScratchDir dir(ScratchDir::Enter);
  WizardRun w("102 radio=1006\n");
  EXPECT_THROW(w.run(), FatalError);
  ASSERT_EQ(w.ui.boxes.size(), 1u);
  EXPECT_EQ(w.ui.boxes[0].rfind("Copy Error: No Existing Data File", 0), 0u) << w.ui.boxes[0];
}

TEST(Wizard, UnreadableOldDataAreNamedAndTheDataSetAsNew) {
  ScratchDir dir(ScratchDir::Enter);
  std::string bad = read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  bad.replace(bad.find("    10.0000"), 11, "        ten");  // the megabytes, line 6
  write_text("KOLV.DAT", bad);
  WizardRun w("102 radio=1006\n101\n103\n104\n105\n107 1015=0\n");
  w.run();
  ASSERT_EQ(w.ui.boxes.size(), 1u);
  EXPECT_EQ(w.ui.boxes[0].rfind("Data Status must Change: from Modify to New due to Unreadable Existing Data", 0), 0u);
  EXPECT_NE(w.ui.boxes[0].find("KOLV.OLD, line 6"), std::string::npos) << w.ui.boxes[0];
  EXPECT_EQ(read_text("KOLV.OLD"), bad);
  EXPECT_EQ(w.ui.presets(101).read_real(1002), 20.0f);  // new data: the resource presets
}

TEST(Wizard, ReviewRunsAgainOnTheFileJustWritten) {
  ScratchDir dir(ScratchDir::Enter);
  std::string answers = HALF_DISC_SI;
  answers.replace(answers.find("115 radio=1005"), 14, "115 radio=1006");
  answers += "101 1002=30\n";  // the review pass changes the memory only
  WizardRun w(answers);
  w.run();
  EXPECT_EQ(w.ui.count(102), 1);
  EXPECT_EQ(w.ui.count(115), 2);
  EXPECT_EQ(w.ui.presets(101, 1).read_real(1002), 12.5f);
  const CaseInput c = read_case_input("KOLV.DAT");
  EXPECT_EQ(c.megabytes, 30.0f);
  EXPECT_EQ(c.surfaces.at(0).segments.size(), 2u);
}

}  // namespace
}  // namespace kolv
