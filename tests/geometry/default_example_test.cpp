// The geometry and cell set-up of the default example case (a cylinder of radius 0.1 m
// on the plane of symmetry y = 0), from its KOLV.DAT through the conversion and the
// general case data reader.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "run/state.h"
#include "case/case_data.h"
#include "case/conversion.h"
#include "geometry/cell_structure.h"
#include "ui/dialogs/set_up_report.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

namespace fs = std::filesystem;

class DefaultExample : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kolv_geometry_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ui_.open_main_window({67, 0, 0, 1020, 715, "KOLV"});
    s_.report = &report_;
    convert_case_data(s_, KOLV_EXAMPLES "/cylinder/KOLV.DAT", (dir_ / "VESKD.DAT").string());
    read_case_data(s_, (dir_ / "VESKD.DAT").string(), (dir_ / "VESKD.TXT").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  HeadlessToolkit ui_;
  State s_;
  ToolkitReporter report_{ui_, s_};
};

TEST_F(DefaultExample, SetsUpQuicklyWithTheFlowVolumeOfTheSectionLessTheHalfCylinder) {
  // CPU time, so that other work on the machine does not count.
  const std::clock_t start = std::clock();
  set_up_geometry(s_);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::cout << "geometry and cell set-up of the default example: " << seconds << " s CPU, "
            << s_.geom.ELEMENT_COUNT << " elements, " << s_.geom.GRID_CELL_COUNT << " grid cells, "
            << s_.geom.CELL_COUNT << " active cells\n";
#ifdef NDEBUG
  EXPECT_LT(seconds, 2.0);
#endif
  const GeometryState& g = s_.geom;
  ASSERT_EQ(s_.cas.SURFACE_COUNT, 1);
  EXPECT_EQ(g.SURF_POINT_OFFSET(2, 1), 0);  // a half circle resting on the plane of symmetry
  // Section less the polygon of the half cylinder, within the error of the point rule.
  double body = 0, perimeter = 0;
  for (int32_t p = 1; p < g.POINT_COUNT; ++p) {
    body += 0.5 * (g.PT_X(p) * g.PT_Y(p + 1) - g.PT_X(p + 1) * g.PT_Y(p));
    perimeter += std::hypot(g.PT_X(p + 1) - g.PT_X(p), g.PT_Y(p + 1) - g.PT_Y(p));
  }
  double volume = 0;
  for (int32_t c = 1; c <= g.CELL_COUNT; ++c) volume += g.RCELL(RC_VOLUME, c);
  const double section = (s_.cas.XMAX - s_.cas.XMIN) * (s_.cas.YMAX - s_.cas.YMIN);
  EXPECT_NEAR(volume, section - body, 0.5 * perimeter * std::max(g.CELL_WIDTH_X, g.CELL_WIDTH_Y) / 100.0);
  EXPECT_NEAR(body, 0.5 * M_PI * 0.01, 0.01 * 0.5 * M_PI * 0.01);
}

TEST_F(DefaultExample, CellPictureShowsTheBodyAndManyCells) {
  set_up_geometry(s_);
  const Canvas& cv = ui_.canvas();
  // The body's middle, (0, 0.05), is in no cell: colour 223.
  EXPECT_EQ(cv.pixel(cv.user_px(0.0f), cv.user_py(0.05f)), 223);
  std::set<int> colours;
  for (float x = s_.cas.XMIN + 0.005f; x < s_.cas.XMAX; x += 0.01f)
    for (float y = 0.005f; y < s_.cas.YMAX; y += 0.01f) colours.insert(cv.pixel(cv.user_px(x), cv.user_py(y)));
  EXPECT_GT(colours.size(), 50u);
  for (int c : colours) EXPECT_TRUE(c == 223 || (c >= 16 && c <= 205)) << c;
  const fs::path png = dir_ / "cell-structure.png";
  ASSERT_TRUE(cv.save_png(png.string()));
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace kolv
