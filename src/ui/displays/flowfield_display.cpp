#include "ui/displays/flowfield_display.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case/gas_models.h"
#include "core/textio.h"
#include "geometry/cell_location.h"
#include "ui/displays/display_axes.h"
#include "ui/displays/flow_plot_marks.h"
#include "ui/displays/selector_templates.h"
#include "ui/displays/streamlines.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

// Raster points across and up the working section.
constexpr int32_t RASTER = 480;

using P = FlowProperty;

// Selector ordinals 2 to 18 in order; the last row is the percent of a species.
const FlowProperty PROPERTIES[] = {
    {V_MEAN_COLLISION_TIME, "Mean Collision Time", "sec", "sec", "sec", "sec", P::Plain},
    {V_SPEED, "Flow Speed", "m/s", "ft/s", "/ Stream Speed", "/ Str Speed", P::Speed},
    {V_U, "Velocity in x dirn.", "m/s", "ft/s", "/ Stream Speed", "/ Str Speed", P::Speed},
    {V_V, "Velocity in y dirn.", "m/s", "ft/s", "/ Stream Speed", "/ Stream Speed", P::Speed},
    {V_FLOW_ANGLE, "Flow Angle", "degrees", "degrees", "degrees", "degrees", P::Plain},
    {V_T_TRANSLATIONAL, "Translational Temp.", "K", "F", "/ Stream Temperature", "/ Str Temp", P::Temperature},
    {V_T_ROTATIONAL, "Rotational Temp.", "K", "F", "/ Stream Temperature", "/ Str Temp", P::Temperature},
    {V_T_VIBRATIONAL, "Vibrational Temp.", "K", "F", "/ Stream Temperature", "/ Str Temp", P::Temperature},
    {V_T_OVERALL, "Temperature", "K", "F", "/ Stream Temperature", "/ Str Temp", P::Temperature},
    {V_NUMBER_DENSITY, "Number Density", "/ cu m", "/ cu ft", "/ Stream Number Density", "/ Str Num Dens",
     P::NumberDensity},
    {V_DENSITY, "Density", "kg / cu m", "lbm / cu ft", "/ Stream Density", "/ Str Density", P::Density},
    {V_PRESSURE, "Scalar Pressure nkT", "Pa", "lbf / sq ft", "/ Stream Pressure", "/ Str Pressure", P::Pressure},
    {V_MACH, "Mach Number", "", "", "", "", P::Plain},
    {V_MOLECULES_PER_CELL, "Molecules per Cell", "", "", "", "", P::Plain},
    {V_MEAN_FREE_PATH, "Mean Free Path", "m", "ft", "m", "m", P::Length},
    {V_SEPARATION_RATIO, "Mean Coll. Sep. / m.f.p.", "", "", "", "", P::Plain},
    {V_SPECIES_PERCENT, "", "", "", "", "", P::Plain},
};

// The colour number 1..254 of a value on the scale from vmin over the range.
int colour_number(float v, float vmin, float range) {
  const float f = 255.0f * (v - vmin) / range;
  if (!(f >= 1.0f)) return 1;  // also for a range of 0
  return f > 254.0f ? 254 : static_cast<int>(f);
}

// The values of the cells on the display's scale.
struct CellScale {
  const ResultsLevel& s;
  FlowProperty p;
  bool log = false;

  // Enough samples for a value; the collision time and mean free path also need
  // collisions (1e10 marks a cell without), and a temperature a value above 0 K.
  bool qualifies(int32_t c) const {
    const Array2<float>& var = s.res.VAR;
    const float n = var(V_SAMPLED, c);
    if (!(n > 2.0f * static_cast<float>(s.count.SAMPLE_COUNT) || n > 40.0f)) return false;
    if (std::isnan(converted_flow_value(s, p, var(p.row, c)))) return false;
    const bool needs_collisions = p.row == V_MEAN_COLLISION_TIME || p.row == V_MEAN_FREE_PATH;
    return !needs_collisions || var(V_MEAN_COLLISION_TIME, c) < 9.000001e9f;
  }
  float value(int32_t c) const {
    const float v = converted_flow_value(s, p, s.res.VAR(p.row, c));
    return log ? std::log10(v) : v;
  }
  // Smallest and largest value of the qualifying cells; false when none qualifies.
  // Separation ratios above the worst of the cells written to the files count as it.
  bool range(float& vmin, float& vmax) const {
    bool any = false;
    for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
      if (!qualifies(c)) continue;
      float v = converted_flow_value(s, p, s.res.VAR(p.row, c));
      if (p.row == V_SEPARATION_RATIO && v > s.count.WORST_SEPARATION_RATIO) v = s.count.WORST_SEPARATION_RATIO;
      if (log) v = std::log10(v);
      vmin = any ? std::min(vmin, v) : v;
      vmax = any ? std::max(vmax, v) : v;
      any = true;
    }
    return any;
  }
};

// Contour levels of colour map 2 as colour numbers: the multiples of the step inside
// the range, from 0 upwards first, then from 0 downwards; at most 60.
std::vector<int> contour_colours(double step, float vmin, float vmax, float range) {
  std::vector<int> out;
  auto add = [&](double level) { out.push_back(colour_number(static_cast<float>(level), vmin, range)); };
  for (double k = std::max(0.0, std::ceil(vmin / step)); k * step < vmax && out.size() < 60; k += 1.0)
    if (k * step > vmin) add(k * step);
  for (double k = std::min(-1.0, std::floor(vmax / step)); k * step > vmin && out.size() < 60; k -= 1.0) {
    const double level = k * step;
    if (level < vmax && (level < -range * 0.0001 || vmax < 0.0f)) add(level);
  }
  return out;
}

// Colours 1..254 of colour map 1 (the ramp) or 2 (bands: each colour takes the ramp
// colour of the last of the first 40 contour levels at or below it); 0 black, 255
// white. Colour map 3 keeps the colours 1..254 of the previous drawing.
void set_palette(Canvas& cv, int32_t map, const std::vector<int>& contours) {
  cv.define_colour(0, 0, 0, 0);
  cv.define_colour(255, 255, 255, 255);
  if (map == 3) return;
  const auto levels_end = contours.begin() + static_cast<ptrdiff_t>(std::min<size_t>(contours.size(), 40));
  float r = 0.5f, g = 0.5f, b = 255.5f;
  int band[3] = {0, 0, 255};
  for (int i = 1; i <= 254; ++i) {
    if (map != 2 || std::find(contours.begin(), levels_end, i) != levels_end) {
      band[0] = std::clamp(static_cast<int>(r), 0, 255);
      band[1] = std::clamp(static_cast<int>(g), 0, 255);
      band[2] = std::clamp(static_cast<int>(b), 0, 255);
    }
    cv.define_colour(i, band[0], band[1], band[2]);
    if (i <= 64) g += 4.0f;
    else if (i <= 128) b -= 4.0f;
    else if (i <= 192) r += 4.0f;
    else g -= 4.0f;
  }
}

// The unit text under the colour bar (nothing for a property without units).
void unit_text(Canvas& cv, const ResultsLevel& s, const FlowProperty& p) {
  const bool small = s.display.SCREEN_CLASS == 800;
  const Units units = s.display.UNIT_DISPLAY;
  const std::string unit = units == Units::SI ? p.si : units == Units::US ? p.us : small ? p.nd_small : p.nd;
  if (unit.empty()) return;
  int x = 8000;
  if (units == Units::NonDimensional) {
    x = small ? 7500 : 7100;
    if (unit == "sec" || unit == "degrees") x += 500;
    if (unit == "m") x += 1000;
  }
  display_text(cv, x, 9900, unit);
}

// The strip under the plot: title, unit, the colour bar with its ticks and labels, and
// the "x10" factor of the labels. Sets the palette of the colour map.
void colour_bar(const ResultsLevel& s, Canvas& cv, const FlowProperty& p, bool log, float vmin, float vmax) {
  const DisplayState& d = s.display;
  const float range = vmax - vmin;
  const bool small = d.SCREEN_CLASS == 800;
  const int32_t map = d.COLOUR_MAP.cur;
  cv.set_area(0.5f, 0.0f, 1.0f, 0.1f);
  cv.clear_window(5001, 9000, 9999, 9999);
  cv.set_user_range(-0.055555f, 0.0f, 1.055555f, 0.1f);
  cv.select_colour(background_colour(d));
  cv.fill_area();
  set_display_text_colours(cv, d);
  if (log) display_text(cv, 5200, 9900, "Log10");
  display_text(cv, log ? 5800 : 5500, 9900, p.title);
  const bool scaled = range > 1e-10f;
  if (scaled) unit_text(cv, s, p);
  const TickSteps t = tick_steps(range);
  if (scaled && t.exponent != 0) {
    display_text(cv, small ? 9000 : 8700, 9900, "x10");
    display_text(cv, small ? 9300 : 9000, 9830, format_fortran(-t.exponent, "(I3)"));
  }
  const double unit = std::pow(10.0, t.exponent);
  set_palette(cv, map, map == 2 && scaled ? contour_colours(t.minor * unit, vmin, vmax, range) : std::vector<int>());
  for (int i = 1; i <= 254; ++i) {
    cv.select_colour(i);
    cv.rectangle(static_cast<float>(i - 1) / 254.0f, 0.065f, static_cast<float>(i) / 254.0f, 0.1f);
  }
  if (!scaled) return;
  cv.select_colour(foreground_colour(d));
  auto at = [&](double tick) { return static_cast<float>((tick - vmin) / range); };
  if (map != 2) {
    cv.line(0.0f, 0.065f, 1.0f, 0.065f);
    for_each_tick(t.minor * unit, vmin, vmax, [&](double, double tick) { cv.line(at(tick), 0.065f, at(tick), 0.0725f); });
  }
  for_each_tick(t.major * unit, vmin, vmax, [&](double k, double tick) {
    const float f = at(tick);
    if (map != 2) cv.line(f, 0.065f, f, 0.08f);
    display_text(cv, static_cast<int>(4500.0f * f + 5250.0f) - 170, 9600, format_fortran(k * t.major, "(F5.1)"));
  });
}

// The far end of the pixels that a grid point at pixel p paints up to its neighbour's
// pixel `next` (either side): the point alone where the grid is as dense as the pixels,
// the pixels up to its neighbour's where the plot is larger than the grid.
int span_end(int p, int next) {
  return next > p + 1 ? next - 1 : next < p - 1 ? next + 1 : p;
}

// The raster: every point of a 480 x 480 grid over the working section in the colour
// of its cell, black where no cell holds flow. The plot's user ranges are set. Returns
// whether any point shows a cell without a value (colour 255).
bool paint_raster(const ResultsLevel& s, Canvas& cv, const std::vector<uint8_t>& colour) {
  const CaseParams& c = s.cas;
  const int32_t half = s.display.DISPLAY_HALF;
  const float w = c.XMAX - c.XMIN, h = c.YMAX - c.YMIN;
  // The height of each row where its cells are found, and its pixel row on the plot
  // (with the row one step past the last, where the painting of the last row ends).
  float found_y[RASTER];
  int row[RASTER + 1];
  for (int32_t j = 1; j <= RASTER + 1; ++j) {
    const float q = static_cast<float>(j) - 0.5f;
    float y = 0, plotted = 0;
    if (half == HALF_FULL) {  // the full flow: the section and its mirror image below y = 0
      plotted = -c.YMAX + q * 2.0f * c.YMAX / static_cast<float>(RASTER);
      y = std::fabs(plotted);
    } else {
      y = c.YMIN + q * h / static_cast<float>(RASTER);
      plotted = half == HALF_LOWER ? c.YMIN + c.YMAX - y : y;  // the lower half mirrors the section
    }
    if (j <= RASTER) found_y[j - 1] = y;
    row[j - 1] = cv.user_py(plotted);
  }
  bool no_value = false;
  for (int32_t i = 1; i <= RASTER; ++i) {
    const float x = c.XMIN + (static_cast<float>(i) - 0.5f) * w / static_cast<float>(RASTER);
    const int column = cv.user_px(x), column_end = span_end(column, cv.user_px(x + w / static_cast<float>(RASTER)));
    for (int32_t j = 0; j < RASTER; ++j) {
      int32_t n = -1;
      FIND_CELL(s, n, x, found_y[j]);
      const int32_t a = n >= 1 ? s.geom.ICELL(2, n) : 0;
      const Pixel p = a >= 1 ? colour[static_cast<size_t>(a)] : 0;
      no_value = no_value || p == 255;
      if (column_end == column && row[j + 1] >= row[j] - 1 && row[j + 1] <= row[j] + 1) cv.set_pixel(column, row[j], p);
      else cv.pixel_rect(column, row[j], column_end, span_end(row[j], row[j + 1]), p, true);
    }
  }
  return no_value;
}

}  // namespace

FlowProperty selected_flow_property(const ResultsLevel& s) {
  const int32_t ordinal = s.display.FLOW_PROPERTY.cur;
  if (ordinal < 2 || ordinal > 18) return {};
  FlowProperty p = PROPERTIES[ordinal - 2];
  if (ordinal == 18) {
    const int32_t species = std::clamp(s.display.FLOW_SPECIES.cur, 1, std::max(s.gas.SPECIES_COUNT, 1));
    p.row = V_SPECIES_PERCENT + species;
    p.title = species_percent_title(species);
  }
  return p;
}

float converted_flow_value(const ResultsLevel& s, const FlowProperty& p, float v) {
  const CaseParams& c = s.cas;
  if (p.conversion == P::Temperature) return shown_temperature(v, s.display.UNIT_DISPLAY, c.STREAM_TEMPERATURE);
  if (s.display.UNIT_DISPLAY == Units::US) {
    switch (p.conversion) {
      case P::Speed:
      case P::Length: return v * 3.28084f;
      case P::NumberDensity: return v * 0.028317f;
      case P::Density: return v * 0.062428f;
      case P::Pressure: return v * 0.0208854f;
      case P::Temperature:
      case P::Plain: return v;
    }
  }
  if (s.display.UNIT_DISPLAY == Units::NonDimensional) {
    switch (p.conversion) {
      case P::Speed: return v / c.STREAM_SPEED;
      case P::NumberDensity: return v / c.STREAM_DENSITY;
      case P::Density: return v / c.STREAM_MASS_DENSITY;
      case P::Pressure: return v / c.STREAM_PRESSURE;
      case P::Temperature:
      case P::Length:
      case P::Plain: return v;
    }
  }
  return v;
}

PlotBounds flow_plot_bounds(const CaseParams& c, int32_t half) {
  const float w = c.XMAX - c.XMIN;
  float mx = 0, my = 0;
  if (half == HALF_FULL) {
    const float h = 8.0f * c.YMAX / 3.0f;  // 4/3 of the full height 2 YMAX
    if (h < w) {
      mx = 0.05f * w;
      my = (w - h) / 2.0f + mx;
    } else {
      my = 0.1f * c.YMAX;
      mx = (h - w) / 2.0f + my;
    }
    return {c.XMIN - mx, -c.YMAX - my, c.XMAX + mx, c.YMAX + my};
  }
  const float h = c.YMAX - c.YMIN;
  if (4.0f * h / 3.0f < w) {
    mx = 0.05f * w;
    my = (w - 4.0f * h / 3.0f) / 2.0f + mx;
  } else {
    my = 0.05f * h;
    mx = (4.0f * h / 3.0f - w) / 2.0f + my;
  }
  return {c.XMIN - mx, c.YMIN - my, c.XMAX + mx, c.YMAX + my};
}

void set_ramp_palette(Canvas& cv) { set_palette(cv, 1, {}); }

void flowfield_display(ResultsLevel& s, Toolkit& ui) {
  DisplayState& d = s.display;
  const FlowProperty p = selected_flow_property(s);
  if (p.row == 0) return;
  Canvas& cv = ui.canvas();
  CellScale scale{s, p};
  float vmin = 0, vmax = 0;
  const bool any = scale.range(vmin, vmax);
  if (d.FLOW_SCALE.cur == 2 && any) {
    scale.log = vmin > 1e-6f;
    if (scale.log) {
      scale.range(vmin, vmax);
    } else {
      d.FLOW_SCALE.set(1);
      show_linear_scale(ui, DLG_FLOW_SELECTOR_SMALL, DLG_FLOW_SELECTOR_LARGE, FLOW_LINEAR);
    }
  }
  colour_bar(s, cv, p, scale.log, vmin, vmax);

  const PlotBounds b = flow_plot_bounds(s.cas, d.DISPLAY_HALF);
  d.PLOT_X_LEFT = b.left;
  d.PLOT_Y_BOTTOM = b.bottom;
  d.PLOT_X_RIGHT = b.right;
  d.PLOT_Y_TOP = b.top;
  cv.set_area(0.5f, 0.1f, 1.0f, 0.6f);
  cv.set_user_range(b.left, b.bottom, b.right, b.top);
  cv.select_colour(background_colour(d));
  cv.fill_area();

  std::vector<uint8_t> colour;
  allocate_or_fail("ALLOCATE", "CELL COLOURS", [&] { colour.assign(static_cast<size_t>(s.geom.CELL_COUNT) + 1, 255); });
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c)
    if (scale.qualifies(c)) colour[static_cast<size_t>(c)] = static_cast<uint8_t>(colour_number(scale.value(c), vmin, vmax - vmin));
  const bool no_value = paint_raster(s, cv, colour);
  section_axes(s, cv);
  if (no_value) no_value_legend(s, cv);
  draw_stored_streamlines(s, cv);
  query_marker(s, cv);
}

}  // namespace kolv
