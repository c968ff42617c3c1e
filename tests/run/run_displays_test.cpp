// When a run draws its displays: never without a window or pictures; with pictures at
// every output (KOLV####.PNG) and at once when a run is continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "run/state.h"
#include "run/run_cycle.h"
#include "scratch_dir.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

// The default example in a fresh folder, run headless for one output at a time.
class RunDisplays : public ::testing::Test {
 protected:
  RunDisplays() { test::write_text("KOLV.DAT", test::read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT")); }
  // Runs the given number of outputs of a run kind; returns the main window's raster.
  std::vector<Pixel> run(RunType run_type, bool images, int32_t outputs) {
    HeadlessToolkit ui;
    State s;
    RunRequest req;
    req.run_type = run_type;
    req.max_outputs = outputs;
    req.displays = images;
    req.images = images;
    ::testing::internal::CaptureStderr();  // the set-up's message boxes
    run_program(s, ui, req);
    ::testing::internal::GetCapturedStderr();
    return ui.canvas().pixels();
  }
  test::ScratchDir dir_{test::ScratchDir::Enter};
};

bool exists(const char* name) { return std::filesystem::exists(name); }

int32_t coloured(const std::vector<Pixel>& raster) {
  return static_cast<int32_t>(std::count_if(raster.begin(), raster.end(), [](Pixel p) { return p >= 1 && p <= 254; }));
}

TEST_F(RunDisplays, NothingIsDrawnWithoutPicturesAndPicturesShowEveryOutput) {
  const std::vector<Pixel> plain = run(RunType::NewRun, false, 1);
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](Pixel p) { return p == 0; }));
  EXPECT_FALSE(exists("KOLV0001.PNG"));
  EXPECT_TRUE(exists("VESKFF.TEC"));  // the Tecplot files at every output all the same
  EXPECT_TRUE(exists("VESKSU.TEC"));

  // A continued run draws its displays at once from the restart files.
  EXPECT_GT(coloured(run(RunType::Continue, true, 0)), 480 * 200) << "the flowfield raster";
  EXPECT_FALSE(exists("KOLV0001.PNG"));
  // Its output, the run's second, leaves the second picture.
  EXPECT_GT(coloured(run(RunType::Continue, true, 1)), 480 * 200);
  EXPECT_TRUE(exists("KOLV0002.PNG"));
  EXPECT_FALSE(exists("KOLV0001.PNG"));
}

}  // namespace
}  // namespace kolv
