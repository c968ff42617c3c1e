#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "run/state.h"
#include "case/options.h"
#include "run/run_cycle.h"
#include "scratch_dir.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

// Runs each test in a fresh folder, since the options file lives in the working folder.
class RunTypeLoop : public ::testing::Test {
 protected:
  // Starts up with an answers script and runs the run-type loop.
  void run_loop(const std::string& answers) {
    std::ofstream("answers.txt") << answers;
    ui_ = std::make_unique<HeadlessToolkit>("answers.txt");
    start_up(s_, *ui_);
    run_type_loop(s_, *ui_);
  }
  std::string options_file() const { return test::read_text(OPTIONS_FILE); }
  test::ScratchDir dir_{test::ScratchDir::Enter};
  State s_;
  std::unique_ptr<HeadlessToolkit> ui_;
};

TEST_F(RunTypeLoop, FirstStartTakesStandardOptionsAndTheChosenKindEndsTheLoop) {
  run_loop("116 radio=1091\n");
  EXPECT_EQ(s_.RUN_TYPE, RunType::NewRun);
  EXPECT_TRUE(options_are_standard(s_.opt));
  EXPECT_FALSE(std::ifstream(OPTIONS_FILE).good());  // written only when a run is set up
  EXPECT_EQ(s_.display.SCREEN_CLASS, 1280);  // the headless screen is 1280 pixels wide
}

TEST_F(RunTypeLoop, BadPercentagesAreRefusedThenValidOnesAreKept) {
  testing::internal::CaptureStderr();
  run_loop(
      "116 radio=1074\n"
      "137 1007=30 1008=60 1009=0 1015=0 radio=1006 radio=1069\n"  // sums to 90
      "137 1007=30 1008=70 1009=0 1015=0 radio=1006 radio=1069\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Percentages must total 100, try again"), std::string::npos) << err;
  EXPECT_NE(err.find("Data Error"), std::string::npos);
  // "Use Options with Current Data" starts a new run with the existing KOLV.DAT.
  EXPECT_EQ(s_.RUN_TYPE, RunType::NewRun);
  EXPECT_EQ(s_.opt.UNIT_SYSTEM, Units::US);
  EXPECT_EQ(s_.opt.CELL_HEIGHT_REDUCTION, 20);  // a factor of 0 is stored as 20
  EXPECT_EQ(options_file(), "           2    30.0000        70.0000        0.00000              20\n");
}

TEST_F(RunTypeLoop, InformationReturnsToRunTypeAndNonStandardOptionsAsk) {
  std::ofstream(OPTIONS_FILE) << "2 20 80 0 1\n";  // US units: non-standard
  run_loop(
      "116 radio=1075\n"
      "151 radio=1023\n"
      "154\n"
      "116 radio=1091\n"
      "162 radio=1006\n");  // restore the standard values
  EXPECT_EQ(s_.RUN_TYPE, RunType::NewRun);
  EXPECT_TRUE(options_are_standard(s_.opt));
  EXPECT_EQ(options_file(), "           1    20.0000        80.0000        0.00000               1\n");
}

TEST(ScreenClass, ChosenFromTheScreenWidth) {
  EXPECT_EQ(screen_class_for(999).screen_class, 800);
  EXPECT_EQ(screen_class_for(999).width, 792);
  EXPECT_EQ(screen_class_for(1000).screen_class, 1024);
  EXPECT_EQ(screen_class_for(1099).height, 718);
  EXPECT_EQ(screen_class_for(1100).screen_class, 1280);
  EXPECT_EQ(screen_class_for(1920).x, -1);  // centred
}

}  // namespace
}  // namespace kolv
