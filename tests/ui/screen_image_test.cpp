// The screen image: the whole main window as W####.BMP under the file number, which
// advances with each request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "run/state.h"
#include "scratch_dir.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/toolkit/screen_image.h"

namespace kolv {
namespace {

std::vector<std::string> folder_entries() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes of the bitmap of the whole raster as it is now.
std::string whole_window_bmp(const Canvas& c) {
  EXPECT_TRUE(c.save_bmp("reference.bmp", true));
  std::string bytes = test::read_text("reference.bmp");
  std::remove("reference.bmp");
  return bytes;
}

// A 60 x 40 main window with a picture in it and a plotting area of its right half
// only, so that an image of the current area would differ from one of the window.
struct ScreenImageTest : ::testing::Test {
  test::ScratchDir dir{test::ScratchDir::Enter};
  HeadlessToolkit tk;
  State s;
  ScreenImageTest() {
    tk.open_main_window({67, 0, 0, 60, 40, "KOLV"});
    Canvas& c = tk.canvas();
    c.define_colour(200, 10, 20, 30);
    c.set_area(0.0f, 0.0f, 1.0f, 1.0f);
    c.set_user_range(0.0f, 0.0f, 59.0f, 39.0f);
    c.select_colour(200);
    c.rectangle(2.0f, 3.0f, 20.0f, 10.0f);
    c.select_colour(4);
    c.line(0.0f, 39.0f, 59.0f, 0.0f);
    c.set_area(0.5f, 0.0f, 1.0f, 1.0f);
  }
};

TEST_F(ScreenImageTest, EachRequestWritesTheWholeWindowUnderTheNextNumber) {
  { std::ofstream("W0001.BMP") << "an older file of that name"; }
  const std::string first = whole_window_bmp(tk.canvas());
  screen_image_request(s, tk);
  tk.canvas().select_colour(12);
  tk.canvas().point(30.0f, 20.0f);
  const std::string second = whole_window_bmp(tk.canvas());
  ASSERT_NE(first, second);
  screen_image_request(s, tk);

  EXPECT_EQ(test::read_text("W0001.BMP"), first);
  EXPECT_EQ(test::read_text("W0002.BMP"), second);
  EXPECT_EQ(s.display.FILE_NUMBER, 3);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"W0001.BMP", "W0002.BMP"}));  // no temporary file left
}

TEST_F(ScreenImageTest, AFileThatCannotBeWrittenIsReportedAndTheNumberAdvances) {
  s.display.FILE_NUMBER = 7;
  ASSERT_TRUE(std::filesystem::create_directory("W0007.BMP"));  // a folder of that name: the file cannot be put there
  ::testing::internal::CaptureStderr();
  screen_image_request(s, tk);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("W0007.BMP"), std::string::npos) << message;
  EXPECT_EQ(s.display.FILE_NUMBER, 8);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"W0007.BMP"});
  EXPECT_TRUE(std::filesystem::is_directory("W0007.BMP"));
}

// The RGB rows of an area of the raster, top row first, as a bitmap shows them.
std::vector<unsigned char> raster_rgb(const Canvas& c, int x0, int y0, int w, int h) {
  std::vector<unsigned char> rgb;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const PaletteEntry& p = c.palette()[c.pixel(x, y)];
      rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
  return rgb;
}

TEST_F(ScreenImageTest, ARequestWritesTheTickedAreasAndTheLogUnderOneNumber) {
  // A 200 x 500 window: the flowfield image is x 100..199, y 202..499 (0.596 of 500 =
  // 298 rows up from 1 row above the bottom), the surface image x 0..99, y 201..499.
  tk.open_main_window({67, 0, 0, 200, 500, "KOLV"});
  Canvas& c = tk.canvas();
  c.set_area(0.0f, 0.0f, 1.0f, 1.0f);
  c.set_user_range(0.0f, 0.0f, 199.0f, 499.0f);
  c.define_colour(201, 200, 100, 0);
  c.select_colour(201);
  c.rectangle(60.0f, 1.0f, 140.0f, 300.0f);
  c.set_area(0.5f, 0.1f, 1.0f, 0.6f);
  FileRequest r;
  r.flow = r.surface = r.log = true;
  numbered_files_request(s, tk, r);
  EXPECT_EQ(c.area().y1, 0.1f);  // the drawing's plotting area is kept
  EXPECT_EQ(s.display.FILE_NUMBER, 2);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"WF0001.BMP", "WL0001.TXT", "WS0001.BMP"}));
  struct Area {
    const char* file;
    int x0, y0, w, h;
  };
  for (const Area& a : {Area{"WF0001.BMP", 100, 202, 100, 297}, Area{"WS0001.BMP", 0, 201, 100, 298}}) {
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(a.file, &w, &h, &n, 3);
    ASSERT_NE(img, nullptr) << a.file;
    EXPECT_EQ(w, a.w) << a.file;
    EXPECT_EQ(h, a.h) << a.file;
    if (w == a.w && h == a.h) {
      EXPECT_EQ(std::vector<unsigned char>(img, img + static_cast<size_t>(w) * h * 3), raster_rgb(c, a.x0, a.y0, w, h))
          << a.file;
    }
    stbi_image_free(img);
  }
}

TEST_F(ScreenImageTest, ARequestWithNoBoxTickedWritesNothingAndAdvancesTheNumber) {
  numbered_files_request(s, tk, FileRequest{});
  EXPECT_EQ(s.display.FILE_NUMBER, 2);
  EXPECT_TRUE(folder_entries().empty());
}

}  // namespace
}  // namespace kolv
