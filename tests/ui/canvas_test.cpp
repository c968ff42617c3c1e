/*
 * Draws on a small raster and checks chosen pixels, often with a count over the whole raster so
 * that stray pixels show up too. Drawing calls take user units with y up, while pixel() counts
 * rows down from the top, so under the fixture's range user y lands on row 49 - y. Colour, fill,
 * area and range are set on the canvas before the draw call that uses them; gtest builds a new
 * fixture for each test, so no setting carries over.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>

#include "ui/toolkit/canvas.h"

namespace kolv {
namespace {

// A 100 x 50 raster whose plotting area is the whole window in user units equal to
// pixels counted up from the bottom row.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.resize(100, 50);
    c.set_area(0.0f, 0.0f, 1.0f, 1.0f);
    // The upper ends are 99 and 49, the last pixel's index and not the size, so that one user unit
    // is one pixel.
    c.set_user_range(0.0f, 0.0f, 99.0f, 49.0f);
  }
  int count(Pixel colour) const {
    int n = 0;
    for (Pixel p : c.pixels()) n += p == colour;
    return n;
  }
  Canvas c;
};

TEST_F(CanvasTest, LineLandsOnItsPixelsWithYUp) {
  c.select_colour(4);
  c.line(10.0f, 5.0f, 20.0f, 5.0f);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(c.pixel(x, 44), 4) << x;
  EXPECT_EQ(count(4), 11);
  c.select_colour(5);
  c.line(0.0f, 0.0f, 0.0f, 49.0f);  // left column, bottom to top
  EXPECT_EQ(c.pixel(0, 0), 5);
  EXPECT_EQ(c.pixel(0, 49), 5);
  EXPECT_EQ(count(5), 50);
}

TEST_F(CanvasTest, LinesFarOutsideAreClippedToTheRaster) {
  c.select_colour(9);
  c.line(-1.0e7f, 10.0f, 1.0e7f, 10.0f);
  // The clipped line must keep its row, 49 - 10 = 39, and fill all 100 columns.
  EXPECT_EQ(count(9), 100);
  EXPECT_EQ(c.pixel(0, 39), 9);
  EXPECT_EQ(c.pixel(99, 39), 9);
}

TEST_F(CanvasTest, FilledAndOutlineRectangles) {
  c.select_colour(7);
  c.rectangle(10.0f, 10.0f, 19.0f, 14.0f);  // rows 35..39
  EXPECT_EQ(count(7), 10 * 5);
  EXPECT_EQ(c.pixel(10, 39), 7);
  EXPECT_EQ(c.pixel(19, 35), 7);
  EXPECT_EQ(c.pixel(20, 35), 0);
  EXPECT_EQ(c.pixel(10, 34), 0);
  c.set_fill(false);
  c.select_colour(8);
  c.rectangle(50.0f, 10.0f, 59.0f, 14.0f);
  // The top and bottom rows have 10 pixels each and the sides add the 3 rows between them, so the
  // corners count once: 26.
  EXPECT_EQ(count(8), 2 * 10 + 2 * 3);
  EXPECT_EQ(c.pixel(55, 37), 0);  // inside stays empty
}

TEST_F(CanvasTest, AreaFractionsCountUpFromTheBottom) {
  // x 0.5..1, y 0.2..0.6 of a 50-row raster: columns 50..99, rows 20..39.
  c.set_area(0.5f, 0.2f, 1.0f, 0.6f);
  c.set_user_range(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(c.user_px(0.0f), 50);
  EXPECT_EQ(c.user_px(1.0f), 99);
  // The lower edge, 0.2 * 50 = 10, leaves out the ten lowest rows, so the area ends at row 39; the
  // upper edge, 0.6 * 50 = 30, puts its first row at 50 - 30 = 20.
  EXPECT_EQ(c.user_py(0.0f), 39);
  EXPECT_EQ(c.user_py(1.0f), 20);
  c.select_colour(3);
  c.fill_area();
  EXPECT_EQ(count(3), 50 * 20);
  EXPECT_EQ(c.pixel(50, 20), 3);
  EXPECT_EQ(c.pixel(99, 39), 3);
  EXPECT_EQ(c.pixel(49, 30), 0);
  EXPECT_EQ(c.pixel(60, 19), 0);
  EXPECT_EQ(c.pixel(60, 40), 0);
}

TEST_F(CanvasTest, MarkersStayInTheirBoxAndFilledOnesCoverMore) {
  auto draw = [&](int symbol) {
    c.clear();
    c.select_colour(6);
    c.marker(50.0f, 25.0f, symbol);  // pixel 50, 24
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x)
        if (c.pixel(x, y) == 6) {
          EXPECT_LE(std::abs(x - 50), 4) << "symbol " << symbol;
          EXPECT_LE(std::abs(y - 24), 4) << "symbol " << symbol;
          ++n;
        }
    return n;
  };
  for (int symbol = 1; symbol <= 12; ++symbol) EXPECT_GT(draw(symbol), 0) << symbol;
  // Paired by position: 4 with 9, 6 with 10, 7 with 11, 8 with 12.
  const int outline[] = {4, 6, 7, 8}, filled[] = {9, 10, 11, 12};
  for (int k = 0; k < 4; ++k) EXPECT_GT(draw(filled[k]), draw(outline[k])) << filled[k];
  EXPECT_EQ(draw(13), draw(1));
}

TEST_F(CanvasTest, ArrowHeadSitsAtTheEnd) {
  c.select_colour(2);
  c.arrow(10.0f, 25.0f, 50.0f, 25.0f);  // along row 24, pointing right
  int above = 0, below = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      // Row 24 holds the shaft, so what remains is the head, whose two barbs must mirror each
      // other.
      if (c.pixel(x, y) != 2 || y == 24) continue;
      EXPECT_GE(x, 42);  // the barbs are near the head only
      EXPECT_LE(x, 50);
      (y < 24 ? above : below)++;
    }
  EXPECT_GT(above, 0);
  EXPECT_EQ(above, below);
}

TEST_F(CanvasTest, TextDrawsInsideItsBoxInTheForegroundColour) {
  c.set_text_colours(14, -1);
  c.text(2000, 2000, "KOLV");  // top-left at pixel 20, 10
  // Text positions and sizes are in ten-thousandths of the raster: 2000 across is 2000 * 100 /
  // 10000 = 20. The added pixel makes up for the fraction the conversion drops.
  const int w = c.text_width("KOLV") * 100 / 10000 + 1, h = c.text_height() * 50 / 10000 + 1;
  EXPECT_GT(c.text_width("KOLV"), c.text_width("K"));
  int inside = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      if (c.pixel(x, y) != text_colour(14)) continue;
      const bool in_box = x >= 20 && x < 20 + w && y >= 10 && y < 10 + h;
      EXPECT_TRUE(in_box) << x << "," << y;
      inside += in_box;
    }
  EXPECT_GT(inside, 20);  // four glyphs of solid strokes
  // The stem of the K is a vertical run of set pixels near the left edge of the box.
  int longest = 0;
  for (int x = 20; x < 23; ++x) {
    int run = 0;
    for (int y = 10; y < 10 + h; ++y) {
      // An unset pixel resets the run, so only an unbroken stem counts.
      run = c.pixel(x, y) == text_colour(14) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_GE(longest, 6);
}

TEST_F(CanvasTest, TextBackgroundFillsTheBox) {
  c.set_text_colours(15, 2);
  c.text(0, 0, "a");
  EXPECT_EQ(c.pixel(0, 0), text_colour(2));
  // A sum of 5000 leaves no room for a fourth colour, such as a blended glyph edge.
  EXPECT_EQ(count(0) + count(text_colour(2)) + count(text_colour(15)), 100 * 50);
  EXPECT_GT(count(text_colour(15)), 0);
}

TEST_F(CanvasTest, TextKeepsItsColourWhenThePaletteChanges) {
  c.set_text_colours(12, -1);  // light red
  c.text(0, 0, "KOLV");
  // All numbers from 0 to 255 turn blue, yet the text's pixels must still look up as 255, 85, 85,
  // so text needs palette entries that define_colour does not change.
  for (int n = 0; n < 256; ++n) c.define_colour(n, 0, 0, 255);
  int red = 0;
  for (Pixel p : c.pixels()) {
    const PaletteEntry& e = c.palette()[p];
    red += e.r == 255 && e.g == 85 && e.b == 85;
  }
  EXPECT_GT(red, 20);
}

TEST_F(CanvasTest, SavedBmpReadsBack) {
  c.define_colour(200, 10, 20, 30);
  c.select_colour(200);
  c.rectangle(0.0f, 0.0f, 9.0f, 4.0f);  // bottom-left 10 x 5
  const std::string path = ::testing::TempDir() + "canvas_test.bmp";
  ASSERT_TRUE(c.save_bmp(path, true));
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels fixes the stride that rgb relies on, whatever the file holds. Rows come
  // back top first, so they compare directly with canvas rows.
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  auto rgb = [&](int x, int y) {
    const unsigned char* p = img + (static_cast<size_t>(y) * w + x) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(rgb(0, 49), (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(rgb(9, 45), (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(rgb(10, 45), (std::array<int, 3>{0, 0, 0}));
  // img is reused for the second picture, so the first must be released here.
  stbi_image_free(img);
  // Only the plotting area: the right half.
  c.set_area(0.5f, 0.0f, 1.0f, 1.0f);
  ASSERT_TRUE(c.save_png(path + ".png"));
  img = stbi_load((path + ".png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(img, nullptr);
  // The area covers columns 50 to 99, so the saved picture is 50 wide and keeps the full height.
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 50);
  stbi_image_free(img);
  std::remove(path.c_str());
  std::remove((path + ".png").c_str());
}

}  // namespace
}  // namespace kolv
