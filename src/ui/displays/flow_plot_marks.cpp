#include "ui/displays/flow_plot_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/displays/display_axes.h"

namespace kolv {

namespace {

constexpr float FEET_PER_METRE = 3.28084f;
// The flow plot in window units: x 5000 to 10000, y 4000 to 9000 (fractions 0.1 to 0.6
// up from the bottom).
constexpr int PLOT_LEFT = 5000, PLOT_RIGHT = 10000, PLOT_TOP = 4000, PLOT_BOTTOM = 9000;
// Tick lengths in pixels at the canvas scale 1.
constexpr double MAJOR_TICK = 4.0, MINOR_TICK = 2.0;

// Window units of a pixel column or row (the first unit that falls in it).
int window_x(const Canvas& cv, int px) { return static_cast<int>((int64_t{px} * 10000 + cv.width() - 1) / cv.width()); }
int window_y(const Canvas& cv, int py) { return static_cast<int>((int64_t{py} * 10000 + cv.height() - 1) / cv.height()); }

// A tick label: the coordinate with up to three significant digits ("-0.4", "0", "0.25").
std::string coordinate_label(double v, double step) {
  if (std::fabs(v) < 1e-6 * step) v = 0.0;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

struct Tick {
  int pixel;          // along the axis
  std::string label;  // empty for a minor tick
};

// The ticks of an axis labelled lo to hi from pixel `from` to pixel `to`.
std::vector<Tick> axis_ticks(double lo, double hi, int from, int to) {
  std::vector<Tick> ticks;
  const TickSteps t = tick_steps(static_cast<float>(hi - lo));
  const double unit = std::pow(10.0, t.exponent);
  auto at = [&](double v) { return static_cast<int>(std::lround(from + (to - from) * (v - lo) / (hi - lo))); };
  for_each_tick(t.minor * unit, lo, hi, [&](double, double v) { ticks.push_back({at(v), ""}); });
  for_each_tick(t.major * unit, lo, hi, [&](double, double v) {
    ticks.push_back({at(v), coordinate_label(v, t.major * unit)});
  });
  return ticks;
}

}  // namespace

void section_axes(const ResultsLevel& s, Canvas& cv) {
  const CaseParams& c = s.cas;
  const DisplayState& d = s.display;
  const float unit = d.UNIT_DISPLAY == Units::US ? FEET_PER_METRE : 1.0f;
  const bool full = d.DISPLAY_HALF == HALF_FULL, lower = d.DISPLAY_HALF == HALF_LOWER;
  const float bottom = full ? -c.YMAX : c.YMIN, top = c.YMAX;
  const float y_offset = lower ? -(c.YMIN + c.YMAX) : 0.0f;  // labels y' = y - YMIN - YMAX below the axis
  const int x0 = cv.user_px(c.XMIN), x1 = cv.user_px(c.XMAX);
  const int base = cv.user_py(bottom) + 1, left = x0 - 1;
  const int major = static_cast<int>(std::lround(MAJOR_TICK * cv.scale()));
  const int minor = static_cast<int>(std::lround(MINOR_TICK * cv.scale()));
  const Pixel ink = static_cast<Pixel>(foreground_colour(d));
  // Labels without a background, so that the blank rows under their digits may reach
  // beyond the plot where the margin is narrow.
  cv.set_text_colours(d.BACKGROUND.cur == 2 ? 0 : 15, -1);
  const int text_h = cv.text_height(), digits_h = text_h * 3 / 4;

  cv.pixel_line(x0, base, x1, base, ink);
  std::vector<Tick> xs = axis_ticks(c.XMIN * unit, c.XMAX * unit, x0, x1);
  for (auto k = xs.rbegin(); k != xs.rend(); ++k)
    if (!k->label.empty()) {
      k->label += d.UNIT_DISPLAY == Units::US ? " ft" : " m";
      break;
    }
  const int label_top = window_y(cv, base + major);
  for (const Tick& t : xs) {
    cv.pixel_line(t.pixel, base, t.pixel, base + (t.label.empty() ? minor : major), ink);
    if (t.label.empty() || label_top + digits_h > PLOT_BOTTOM) continue;
    const int w = cv.text_width(t.label);
    cv.text(std::clamp(window_x(cv, t.pixel) - w / 2, PLOT_LEFT, PLOT_RIGHT - w), label_top, t.label);
  }

  const int y_bottom = cv.user_py(bottom), y_top = cv.user_py(top);
  cv.pixel_line(left, y_bottom, left, y_top, ink);
  const int label_right = window_x(cv, left - major - 1);
  const std::vector<Tick> ys = axis_ticks((bottom + y_offset) * unit, (top + y_offset) * unit, y_bottom, y_top);
  int widest = 0;
  for (const Tick& t : ys) widest = std::max(widest, cv.text_width(t.label));
  for (const Tick& t : ys) {
    cv.pixel_line(left, t.pixel, left - (t.label.empty() ? minor : major), t.pixel, ink);
    if (t.label.empty() || label_right - widest < PLOT_LEFT) continue;  // all labels or none
    cv.text(label_right - cv.text_width(t.label),
            std::clamp(window_y(cv, t.pixel) - text_h / 2, PLOT_TOP, PLOT_BOTTOM - text_h), t.label);
  }
  set_display_text_colours(cv, d);
}

void no_value_legend(const ResultsLevel& s, Canvas& cv) {
  static const char* const TEXT = "too few samples or no value";
  const DisplayState& d = s.display;
  set_display_text_colours(cv, d);
  const int text_h = cv.text_height(), w = cv.text_width(TEXT);
  // Above the section's top right corner, within the plot.
  const int top = std::max(PLOT_TOP + text_h / 4, window_y(cv, cv.user_py(s.cas.YMAX)) - text_h * 3 / 2);
  const int x = std::min(PLOT_RIGHT - 100, window_x(cv, cv.user_px(s.cas.XMAX))) - w;
  cv.text(x, top, TEXT);
  const int side = cv.window_py(top + text_h) - cv.window_py(top) - 3;
  const int sx = cv.window_px(x) - side - 5, sy = cv.window_py(top) + 1;
  cv.pixel_rect(sx, sy, sx + side, sy + side, 255, true);
  cv.pixel_rect(sx, sy, sx + side, sy + side, static_cast<Pixel>(foreground_colour(d)), false);
}

void query_marker(const ResultsLevel& s, Canvas& cv) {
  const DisplayState& d = s.display;
  if (!d.QUERY_SHOWN) return;
  float y = d.QUERY_POINT_Y;
  if (d.DISPLAY_HALF == HALF_LOWER) y = s.cas.YMIN + s.cas.YMAX - y;
  else if (d.DISPLAY_HALF == HALF_FULL && d.QUERY_BELOW_AXIS) y = -y;
  cv.select_colour(255);
  cv.marker(d.QUERY_POINT_X, y, 4, 1.4f);
  cv.select_colour(0);
  cv.marker(d.QUERY_POINT_X, y, 5, 0.9f);
}

}  // namespace kolv
