/*
 * Draws lines, shapes, markers and text into a raster of palette indices and saves it as BMP or
 * PNG. User coordinates pass through the plotting area and the user range, window units through a
 * fixed scale of 10000 per side, and both end as pixels written by set_pixel or pixel_rect. The
 * conversion happens at the time of each call, so area and range must be set before drawing.
 * Changes to the raster or the palette raise revision_, and save_image turns indices into colours
 * when it writes.
 */
#include "ui/toolkit/canvas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <cstdlib>

// PNG pictures are written at every output of a batch run that asks for them: zlib's
// fastest level compresses the raster several times faster than stb's own deflate.
namespace {
// Stands in for stb's compressor and keeps its contract: the result is a zlib stream in a malloc
// buffer, which stb releases with free, and null means failure. compressBound gives the worst-case
// size, so n enters compress2 as the capacity and leaves it as the length used. The quality
// argument is ignored.
unsigned char* deflate_fast(unsigned char* data, int length, int* out_length, int) {
  uLongf n = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(n));
  if (!out || compress2(out, &n, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_length = static_cast<int>(n);
  return out;
}
}  // namespace
// Must be defined before the include, because stb chooses its compressor while its implementation
// is being compiled.
#define STBIW_ZLIB_COMPRESS deflate_fast
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "core/errors.h"
#include "ui/toolkit/font.h"

namespace kolv {

namespace {

// The font of the raster: DejaVu Sans at 10 pixels to the em times the canvas scale,
// rendered monochrome with the font's own hinting (anti-aliased glyphs thresholded at
// this size are unreadable).
constexpr int FONT_PIXELS = 10;

struct RasterFont {
  FT_Face face = nullptr;
  int ascender = 0;     // pixels above the baseline
  int line_height = 0;  // pixels
};

RasterFont raster_font(int pixels) {
  RasterFont r;
  r.face = font_face(pixels);
  // FreeType metrics are in 1/64 pixel, hence the shift by 6. The descender is negative, so
  // subtracting it adds the part below the baseline: 10 - (-3) gives 13.
  r.ascender = static_cast<int>(r.face->size->metrics.ascender >> 6);
  r.line_height = r.ascender - static_cast<int>(r.face->size->metrics.descender >> 6);
  return r;
}

// Rounds and keeps far-away points within a range where integer pixel arithmetic is safe.
int to_pixel(double v) {
  // Halves round upwards on both sides of zero, 2.5 to 3 and -2.5 to -2, so pixel steps stay even
  // across the origin.
  return static_cast<int>(std::floor(std::clamp(v, -1.0e6, 1.0e6) + 0.5));
}

// The 16 text colours, which every palette also starts with; the rest of the palette
// starts as a grey ramp.
constexpr uint8_t BASE_COLOURS[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

}  // namespace

Canvas::Canvas() {
  for (int n = 0; n < 256; ++n) {
    const auto v = static_cast<uint8_t>(n);
    pal_[n] = {v, v, v};
  }
  // Laid over the grey ramp, so this loop must come second. Each colour goes to entry k and to the
  // entry text_colour(k), the one that text() draws with.
  for (int k = 0; k < 16; ++k) {
    const PaletteEntry base{BASE_COLOURS[k][0], BASE_COLOURS[k][1], BASE_COLOURS[k][2]};
    pal_[k] = base;
    pal_[text_colour(k)] = base;
  }
}

void Canvas::resize(int width, int height) {
  w_ = std::max(width, 0);
  h_ = std::max(height, 0);
  pix_.assign(static_cast<size_t>(w_) * h_, 0);
  ++revision_;
}

void Canvas::stretch(int width, int height) {
  // Size and pixels are taken out before resize overwrites them. Each new pixel copies the old one
  // at the scaled-down position: going from 100 to 250 columns, x = 249 reads 249 * 100 / 250 =
  // 99, the last old column. An empty old raster leaves the new one blank.
  const int old_w = w_, old_h = h_;
  const std::vector<Pixel> old = std::move(pix_);
  resize(width, height);
  if (old_w == 0 || old_h == 0) return;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      pix_[static_cast<size_t>(y) * w_ + x] =
          old[static_cast<size_t>(static_cast<int64_t>(y) * old_h / h_) * old_w + static_cast<int64_t>(x) * old_w / w_];
}

// Pixels store indices, so a new definition also recolours what is already drawn. An index outside
// 0 to 255 is ignored, while components are clamped.
void Canvas::define_colour(int n, int r, int g, int b) {
  if (n < 0 || n > 255) return;
  pal_[n] = {static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
             static_cast<uint8_t>(std::clamp(b, 0, 255))};
  ++revision_;
}

// ---- plotting area and user coordinates

void Canvas::set_area(float x1, float y1, float x2, float y2) {
  ax1_ = x1;
  ay1_ = y1;
  ax2_ = x2;
  ay2_ = y2;
}

void Canvas::set_user_range(float left, float bottom, float right, float top) {
  ul_ = left;
  ub_ = bottom;
  ur_ = right;
  ut_ = top;
}

// Inclusive pixel rectangle of the plotting area; fractions count up from the bottom.
Canvas::Rect Canvas::area_pixels() const {
  Rect r;
  r.x0 = to_pixel(static_cast<double>(ax1_) * w_);
  r.x1 = to_pixel(static_cast<double>(ax2_) * w_) - 1;
  // The y fractions swap roles because rows count down from the top. With 600 rows and fractions
  // 0.25 to 1, y0 is 0 and y1 is 450 - 1 = 449. The - 1 makes the end inclusive, so areas that
  // share an edge do not overlap.
  r.y0 = to_pixel((1.0 - ay2_) * h_);
  r.y1 = to_pixel((1.0 - ay1_) * h_) - 1;
  return r;
}

int Canvas::user_px(float x) const {
  const Rect a = area_pixels();
  const double span = static_cast<double>(ur_) - ul_;
  // An empty user range puts the point on the left edge instead of dividing by zero. A range with
  // left greater than right works and mirrors the axis. Points outside the range are not clipped
  // to the area.
  const double f = span != 0.0 ? (x - static_cast<double>(ul_)) / span : 0.0;
  return to_pixel(a.x0 + f * (a.x1 - a.x0));
}

int Canvas::user_py(float y) const {
  const Rect a = area_pixels();
  const double span = static_cast<double>(ut_) - ub_;
  const double f = span != 0.0 ? (y - static_cast<double>(ub_)) / span : 0.0;
  return to_pixel(a.y1 - f * (a.y1 - a.y0));
}

// Window units are ten-thousandths of the canvas: 2500 on 800 columns is column 200. The product
// is formed in 64 bits so that it cannot overflow.
int Canvas::window_px(int wx) const { return static_cast<int>(static_cast<int64_t>(wx) * w_ / 10000); }
int Canvas::window_py(int wy) const { return static_cast<int>(static_cast<int64_t>(wy) * h_ / 10000); }

// ---- pixel primitives

void Canvas::set_pixel(int px, int py, Pixel c) {
  if (px < 0 || py < 0 || px >= w_ || py >= h_) return;
  pix_[static_cast<size_t>(py) * w_ + px] = c;
  ++revision_;
}

void Canvas::pixel_line(int x0, int y0, int x1, int y1, Pixel c) {
  if (w_ == 0 || h_ == 0) return;
  // Liang-Barsky clipping to the raster keeps the stepping loop short for far points.
  double t0 = 0.0, t1 = 1.0;
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x0), static_cast<double>(w_ - 1 - x0),
                       static_cast<double>(y0), static_cast<double>(h_ - 1 - y0)};
  // The visible part of the line runs from t0 to t1. A negative p means the line enters across
  // that edge and raises t0, a positive one that it leaves and lowers t1; zero means parallel, and
  // then q alone decides. On 100 columns, a level line from x = -50 to 50 gives t = -50 / -100 =
  // 0.5 at the left edge, so drawing starts at -50 + 0.5 * 100 = 0.
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return;
    } else {
      const double t = q[k] / p[k];
      if (p[k] < 0.0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return;
  int ax = to_pixel(x0 + t0 * dx), ay = to_pixel(y0 + t0 * dy);
  const int bx = to_pixel(x0 + t1 * dx), by = to_pixel(y0 + t1 * dy);
  // Bresenham.
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  // ddy is kept negative so that one error term serves both axes. Both tests below use the same
  // e2, and when both hold the step is diagonal. The end pixel is drawn before the loop stops, so
  // a single point gives one pixel.
  const int ddx = std::abs(bx - ax), ddy = -std::abs(by - ay);
  int err = ddx + ddy;
  for (;;) {
    set_pixel(ax, ay, c);
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= ddy) { err += ddy; ax += sx; }
    if (e2 <= ddx) { err += ddx; ay += sy; }
  }
}

void Canvas::pixel_rect(int x0, int y0, int x1, int y1, Pixel c, bool filled) {
  // Callers may give corners in either order; user_py turns a lower y into a larger row, so
  // swapped rows are usual.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (!filled) {
    pixel_line(x0, y0, x1, y0, c);
    pixel_line(x1, y0, x1, y1, c);
    pixel_line(x1, y1, x0, y1, c);
    pixel_line(x0, y1, x0, y0, c);
    return;
  }
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_ - 1);
  y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    std::fill(pix_.begin() + static_cast<size_t>(y) * w_ + x0, pix_.begin() + static_cast<size_t>(y) * w_ + x1 + 1, c);
  ++revision_;
}

// ---- drawing in user coordinates

void Canvas::move_to(float x, float y) {
  // The position is kept in user coordinates, so a change of area or range before the next line_to
  // moves the starting pixel too.
  cur_x_ = x;
  cur_y_ = y;
}

void Canvas::line_to(float x, float y) {
  pixel_line(user_px(cur_x_), user_py(cur_y_), user_px(x), user_py(y), colour_);
  move_to(x, y);
}

void Canvas::line(float x1, float y1, float x2, float y2) {
  move_to(x1, y1);
  line_to(x2, y2);
}

void Canvas::arrow(float x1, float y1, float x2, float y2) {
  line(x1, y1, x2, y2);
  const int px1 = user_px(x1), py1 = user_py(y1), px2 = user_px(x2), py2 = user_py(y2);
  const double dx = px2 - px1, dy = py2 - py1, len = std::hypot(dx, dy);
  if (len < 2.0) return;
  // Two barbs at 25 degrees off the shaft, a third of its length, at most 7 pixels at scale 1.
  const double head = std::min(len / 3.0, 7.0 * scale_), ca = std::cos(0.436), sa = std::sin(0.436);
  // Unit vector from the tip back along the shaft; turning it by the angle to either side gives
  // the barbs. At scale 1 a shaft of 12 pixels gets barbs of 4, one of 30 gets 7.
  const double ux = -dx / len, uy = -dy / len;
  for (int side : {-1, 1}) {
    const double bx = ux * ca - side * uy * sa, by = uy * ca + side * ux * sa;
    pixel_line(px2, py2, to_pixel(px2 + head * bx), to_pixel(py2 + head * by), colour_);
  }
}

void Canvas::rectangle(float x1, float y1, float x2, float y2) {
  pixel_rect(user_px(x1), user_py(y1), user_px(x2), user_py(y2), colour_, filled_);
}

void Canvas::point(float x, float y) { set_pixel(user_px(x), user_py(y), colour_); }

// Symbols: 1 dot, 2 plus, 3 star, 4 circle, 5 cross, 6 square, 7 triangle, 8 diamond;
// 9 to 12 are the circle, square, triangle and diamond filled; higher numbers repeat.
void Canvas::marker(float x, float y, int symbol, float size) {
  const int cx = user_px(x), cy = user_py(y);
  const int r = std::max(1, to_pixel(3.0 * size * scale_));
  const Pixel c = colour_;
  // Numbers below 1 draw the dot and those above 12 wrap round: 13 gives 12 % 12 + 1 = 1.
  const int kind = symbol < 1 ? 1 : (symbol - 1) % 12 + 1;
  auto polygon = [&](std::initializer_list<std::pair<int, int>> pts) {
    const auto* p = pts.begin();
    for (size_t k = 0; k < pts.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % pts.size()];
      pixel_line(cx + a.first, cy + a.second, cx + b.first, cy + b.second, c);
    }
  };
  auto fill_rows = [&](auto half_width_at) {
    for (int dy = -r; dy <= r; ++dy) {
      const int hw = half_width_at(dy);
      if (hw >= 0) pixel_line(cx - hw, cy + dy, cx + hw, cy + dy, c);
    }
  };
  auto circle_hw = [&](int dy) { return to_pixel(std::sqrt(std::max(0.0, double(r) * r - double(dy) * dy))); };
  auto diamond_hw = [&](int dy) { return r - std::abs(dy); };
  // Grows from 0 at the apex, dy = -r, to r at the base, dy = r, matching the outlined triangle.
  // For r = 3 the last row is 7 pixels wide.
  auto triangle_hw = [&](int dy) { return (dy + r) / 2; };
  switch (kind) {
    case 1: pixel_rect(cx, cy, cx + 1, cy + 1, c, true); break;
    case 2: pixel_line(cx - r, cy, cx + r, cy, c); pixel_line(cx, cy - r, cx, cy + r, c); break;
    case 3:
      pixel_line(cx - r, cy, cx + r, cy, c); pixel_line(cx, cy - r, cx, cy + r, c);
      pixel_line(cx - r, cy - r, cx + r, cy + r, c); pixel_line(cx - r, cy + r, cx + r, cy - r, c);
      break;
    case 4:
      // The circumference is about 6.3 r pixels, so 8 r + 8 points lie less than a pixel apart and
      // leave no gaps.
      for (int k = 0; k < 8 * r + 8; ++k) {
        const double a = 6.283185307 * k / (8 * r + 8);
        set_pixel(cx + to_pixel(r * std::cos(a)), cy + to_pixel(r * std::sin(a)), c);
      }
      break;
    case 5: pixel_line(cx - r, cy - r, cx + r, cy + r, c); pixel_line(cx - r, cy + r, cx + r, cy - r, c); break;
    case 6: pixel_rect(cx - r, cy - r, cx + r, cy + r, c, false); break;
    case 7: polygon({{0, -r}, {r, r}, {-r, r}}); break;
    case 8: polygon({{0, -r}, {r, 0}, {0, r}, {-r, 0}}); break;
    case 9: fill_rows(circle_hw); break;
    case 10: pixel_rect(cx - r, cy - r, cx + r, cy + r, c, true); break;
    case 11: fill_rows(triangle_hw); break;
    default: fill_rows(diamond_hw); break;
  }
}

void Canvas::fill_area() {
  const Rect a = area_pixels();
  pixel_rect(a.x0, a.y0, a.x1, a.y1, colour_, true);
}

// ---- window units

void Canvas::clear() {
  std::fill(pix_.begin(), pix_.end(), 0);
  ++revision_;
}

void Canvas::clear_window(int wx1, int wy1, int wx2, int wy2) {
  // The right and bottom edges are exclusive: on 800 columns a window from 0 to 5000 clears
  // columns 0 to 399, and its neighbour starts at 400.
  pixel_rect(window_px(wx1), window_py(wy1), window_px(wx2) - 1, window_py(wy2) - 1, 0, true);
}

void Canvas::set_scale(double scale) {
  scale_ = scale > 0 ? scale : 1.0;
  font_pixels_ = std::max(1, static_cast<int>(std::lround(FONT_PIXELS * scale_)));
}

void Canvas::text(int wx, int wy, const std::string& s) {
  const RasterFont f = raster_font(font_pixels_);
  const int x0 = window_px(wx), top = window_py(wy);
  // A negative background leaves the pixels behind the text alone. Otherwise the box must be
  // filled before the glyphs, which would be painted over if it came later.
  if (text_bg_ >= 0) {
    const int wpx = static_cast<int>(static_cast<int64_t>(text_width(s)) * w_ / 10000);
    pixel_rect(x0, top, x0 + wpx - 1, top + f.line_height - 1, text_colour(std::clamp(text_bg_, 0, 15)), true);
  }
  const Pixel fg = text_colour(std::clamp(text_fg_, 0, 15));
  int pen = x0;
  const int baseline = top + f.ascender;
  for (uint32_t cp : code_points(s)) {
    // A character that cannot be loaded is skipped without advancing; text_pixels does the same,
    // so measured and drawn widths agree.
    if (FT_Load_Char(f.face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_GlyphSlot g = f.face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: column 10 is
        // byte 1, mask 0x80 >> 2 = 0x20.
        const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] & (0x80 >> (col & 7))) != 0
                                                             : line[col] >= 128;
        if (on) set_pixel(pen + g->bitmap_left + static_cast<int>(col), baseline - g->bitmap_top + static_cast<int>(row), fg);
      }
    }
    pen += static_cast<int>(g->advance.x >> 6);
  }
}

namespace {
int text_pixels(const std::string& s, int font_pixels) {
  const RasterFont f = raster_font(font_pixels);
  int pen = 0;
  for (uint32_t cp : code_points(s)) {
    if (FT_Load_Char(f.face, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) continue;
    pen += static_cast<int>(f.face->glyph->advance.x >> 6);
  }
  return pen;
}

// Pixels to window units, rounded up so that a text fits the width it reports.
int pixels_to_units(int px, int extent) {
  // Adding extent - 1 before dividing rounds up. On 700 columns, 33 pixels give 472 units, and 472
  // * 700 / 10000 is 33 again; 471 units would give only 32. An empty canvas reports 0.
  return extent > 0 ? static_cast<int>((static_cast<int64_t>(px) * 10000 + extent - 1) / extent) : 0;
}
}  // namespace

int Canvas::text_width(const std::string& s) const { return pixels_to_units(text_pixels(s, font_pixels_), w_); }
int Canvas::text_height() const { return pixels_to_units(raster_font(font_pixels_).line_height, h_); }

// ---- files

bool Canvas::save_image(const std::string& path, bool whole_window, bool png) const {
  Rect a = whole_window ? Rect{0, 0, w_ - 1, h_ - 1} : area_pixels();
  // The plotting area can reach beyond the raster, so it is cut to it before pixels are read. If
  // nothing remains, no file is written and the result is false.
  a.x0 = std::max(a.x0, 0);
  a.y0 = std::max(a.y0, 0);
  a.x1 = std::min(a.x1, w_ - 1);
  a.y1 = std::min(a.y1, h_ - 1);
  const int w = a.x1 - a.x0 + 1, h = a.y1 - a.y0 + 1;
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  size_t k = 0;
  for (int y = a.y0; y <= a.y1; ++y)
    for (int x = a.x0; x <= a.x1; ++x) {
      const PaletteEntry& p = pal_[pixel(x, y)];
      rgb[k++] = p.r;
      rgb[k++] = p.g;
      rgb[k++] = p.b;
    }
  // Each row as the difference from the row above: one filter for all rows, where
  // trying every filter per row would take longer than the compression itself.
  stbi_write_force_png_filter = 2;
  return png ? stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0
             : stbi_write_bmp(path.c_str(), w, h, 3, rgb.data()) != 0;
}

bool Canvas::save_bmp(const std::string& path, bool whole_window) const { return save_image(path, whole_window, false); }
bool Canvas::save_png(const std::string& path, bool whole_window) const { return save_image(path, whole_window, true); }

}  // namespace kolv
