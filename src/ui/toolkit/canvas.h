#pragma once
// The main window's picture: an indexed-colour raster with a 256-entry RGB palette.
// All graphics of the displays are drawn here, with or without a display, so saved
// images and tests see exactly what the user sees.
//
// Window units run 0..10000 across and down from the top-left corner. A plotting area
// is given as fractions 0..1 across and up from the bottom edge; user coordinates map
// into it (left, bottom, right, top).
//
// A raster value 0..255 is a palette colour, which the displays redefine (the colour
// maps of the flowfield); the 16 text colours are fixed and kept apart from the
// palette, as values 256..271, so a text keeps its colour whatever the palette holds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

// An area of the main window as plotting-area fractions (left, bottom, right, top).
struct WindowArea {
  float x1, y1, x2, y2;
};

struct PaletteEntry {
  uint8_t r = 0, g = 0, b = 0;
};

// One raster value: a palette colour 0..255 or a text colour 256..271.
using Pixel = uint16_t;
constexpr int TEXT_COLOUR_BASE = 256;
// The raster value of text colour k (0..15: black, blue, green, cyan, red, magenta,
// brown, light grey, dark grey, then the light blue, green, cyan, red, magenta, yellow
// and white).
constexpr Pixel text_colour(int k) { return static_cast<Pixel>(TEXT_COLOUR_BASE + k); }

class Canvas {
 public:
  Canvas();
  void resize(int width, int height);  // pixels; clears to colour 0
  // Resizes to width x height pixels keeping the picture, stretched to the new size,
  // until the displays draw it afresh.
  void stretch(int width, int height);
  // The size of texts, markers and arrow heads: 1 for the program's own window size,
  // larger where the window is shown larger.
  void set_scale(double scale);
  double scale() const { return scale_; }
  int width() const { return w_; }
  int height() const { return h_; }
  Pixel pixel(int px, int py) const { return pix_[static_cast<size_t>(py) * w_ + px]; }
  const std::vector<Pixel>& pixels() const { return pix_; }
  // The colour of every raster value: the palette, then the 16 text colours.
  const std::array<PaletteEntry, TEXT_COLOUR_BASE + 16>& palette() const { return pal_; }
  // Incremented by every change of the picture or the palette.
  uint64_t revision() const { return revision_; }

  // ---- colours
  void define_colour(int n, int r, int g, int b);  // palette colour n, 0..255
  void select_colour(int n) { colour_ = static_cast<Pixel>(n); }  // palette colour of the drawing
  void set_fill(bool filled) { filled_ = filled; }
  // Text colours 0..15; bg < 0: transparent.
  void set_text_colours(int fg, int bg) { text_fg_ = fg; text_bg_ = bg; }

  // ---- plotting area and user coordinates
  void set_area(float x1, float y1, float x2, float y2);
  void set_user_range(float left, float bottom, float right, float top);
  WindowArea area() const { return {ax1_, ay1_, ax2_, ay2_}; }
  // Pixel position of a user point (may lie outside the raster).
  int user_px(float x) const;
  int user_py(float y) const;
  // Pixel position of a window-unit point.
  int window_px(int wx) const;
  int window_py(int wy) const;

  // ---- drawing in user coordinates (clipped to the raster)
  void move_to(float x, float y);
  void line_to(float x, float y);
  void line(float x1, float y1, float x2, float y2);
  void arrow(float x1, float y1, float x2, float y2);  // line with a head at the end
  void rectangle(float x1, float y1, float x2, float y2);  // filled or outline
  void point(float x, float y);
  // Symbols: 1 dot, 2 plus, 3 star, 4 circle, 5 cross, 6 square, 7 triangle, 8 diamond,
  // 9-12 the circle, square, triangle and diamond filled; 13-20 repeat 1-8. Size 1 is
  // about 7 pixels across.
  void marker(float x, float y, int symbol, float size = 1.0f);
  void fill_area();  // fills the current plotting area with the selected colour

  // ---- window units
  void clear();  // the whole raster to colour 0
  void clear_window(int wx1, int wy1, int wx2, int wy2);  // to colour 0
  // Text with its top-left corner at a window position, in the text colours.
  void text(int wx, int wy, const std::string& s);
  int text_width(const std::string& s) const;  // window units
  int text_height() const;                     // window units

  // ---- files: the current plotting area (or the whole raster) as BMP or PNG
  bool save_bmp(const std::string& path, bool whole_window = false) const;
  bool save_png(const std::string& path, bool whole_window = false) const;

  // Pixel-level primitives used by the drawing operations.
  void set_pixel(int px, int py, Pixel c);
  void pixel_line(int x0, int y0, int x1, int y1, Pixel c);
  void pixel_rect(int x0, int y0, int x1, int y1, Pixel c, bool filled);

 private:
  struct Rect { int x0, y0, x1, y1; };
  Rect area_pixels() const;
  bool save_image(const std::string& path, bool whole_window, bool png) const;

  int w_ = 0, h_ = 0;
  std::vector<Pixel> pix_;
  std::array<PaletteEntry, TEXT_COLOUR_BASE + 16> pal_;
  Pixel colour_ = 15;
  bool filled_ = true;
  int text_fg_ = 15, text_bg_ = 0;
  float ax1_ = 0, ay1_ = 0, ax2_ = 1, ay2_ = 1;       // area fractions
  float ul_ = 0, ub_ = 0, ur_ = 1, ut_ = 1;           // user range
  float cur_x_ = 0, cur_y_ = 0;                       // current point (user)
  uint64_t revision_ = 0;
  double scale_ = 1.0;
  int font_pixels_ = 10;  // the raster font's size at this scale
};

}  // namespace kolv
