// The main window's scale: most of the screen, the screen's density, KOLV_SCALE, and
// never past the screen nor below 1.
#include <gtest/gtest.h>

#include <string>

#include "ui/toolkit/dialog_layout.h"

namespace kolv {
namespace {

TEST(WindowScale, FillsMostOfTheScreenWithinItsBounds) {
  const struct {
    int screen_w, screen_h;
    double dpi;
    const char* wanted;
    double scale;
  } cases[] = {
      {2560, 1440, 0, nullptr, 0.9 * 1400.0 / 715},   // nine tenths of the height
      {1280, 1024, 0, nullptr, 0.9 * 1280.0 / 1020},  // nine tenths of the width
      {1024, 768, 0, nullptr, 1.0},                   // never below 1
      {800, 600, 0, nullptr, 1.0},
      {2560, 1440, 192, nullptr, 1400.0 / 715},       // density 2, as far as the screen holds
      {3840, 2160, 192, nullptr, 0.9 * 2120.0 / 715},  // the screen asks for more than the density
      {2560, 1440, 0, "1.5", 1.5},
      {1920, 1080, 0, "2", 1040.0 / 715},             // more than the screen holds
      {2560, 1440, 0, "0.5", 1.0},
      {2560, 1440, 0, "auto", 0.9 * 1400.0 / 715},
  };
  for (const auto& c : cases) {
    std::string warning;
    EXPECT_NEAR(window_scale(1020, 715, c.screen_w, c.screen_h, c.dpi, c.wanted, warning), c.scale, 1e-9)
        << c.screen_w << "x" << c.screen_h << " dpi " << c.dpi << " " << (c.wanted ? c.wanted : "-");
    EXPECT_EQ(warning, "");
  }
}

TEST(WindowScale, AWrongSettingIsSaidAndTheScreenDecides) {
  std::string warning;
  EXPECT_NEAR(window_scale(1020, 715, 2560, 1440, 0, "big", warning), 0.9 * 1400.0 / 715, 1e-9);
  EXPECT_NE(warning.find("KOLV_SCALE=big: expected a scale such as 1.5 or 2"), std::string::npos) << warning;
}

}  // namespace
}  // namespace kolv
