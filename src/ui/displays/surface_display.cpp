#include "ui/displays/surface_display.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case/gas_models.h"
#include "core/textio.h"
#include "ui/displays/display_axes.h"
#include "ui/displays/selector_templates.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

// The rows plotted (up to three) and the title of a property; no rows: nothing to plot.
struct Components {
  std::vector<int32_t> rows;
  std::string title;
};

Components components(const ResultsLevel& s) {
  const DisplayState& d = s.display;
  switch (d.SURFACE_PROPERTY.cur) {
    case 1: return {{VS_NUMBER_FLUX}, "Number Flux"};
    case 2: return {{VS_PRESSURE}, "Pressure"};
    case 3: return {{VS_SHEAR_IN_PLANE}, "Shear Stress"};
    case 4:
      if (d.HEAT_COMPONENTS.cur == 1) return {{VS_NET_HEAT_FLUX}, "Net Heat Flux"};
      return {{VS_NET_HEAT_FLUX, VS_INCIDENT_ENERGY_FLUX, VS_REFLECTED_ENERGY_FLUX}, "Heat Flux"};
    case 5: return {{VS_SURFACE_TEMPERATURE}, "Surface Temperature"};
    case 6: {
      const int32_t sp = std::clamp(d.SURFACE_SPECIES.cur, 1, std::max(s.gas.SPECIES_COUNT, 1));
      return {{VS_SPECIES_PERCENT + sp}, species_percent_title(sp)};
    }
    case 12: return {{VS_SAMPLED}, "Sample Size"};
    default: return {};
  }
}

// The distance along the surface to its end: one and a half times the last element's
// distance less half the distance of the element before (a single element's mirror
// image standing for that).
float surface_extent(const Array2<float>& varl) {
  const int32_t n = varl.extent(1);
  const float before = n > 1 ? varl(VS_DISTANCE, n - 1) : -varl(VS_DISTANCE, n);
  return 1.5f * varl(VS_DISTANCE, n) - 0.5f * before;
}

// VARL: the records of one surface's elements, converted to the unit system shown.
Array2<float> surface_records(const ResultsLevel& s, int32_t surface) {
  const int32_t rows = VS_SPECIES_PERCENT + s.gas.SPECIES_COUNT + 1, n = s.geom.SURF_ELEMENT_COUNT(1, surface);
  Array2<float> varl;
  allocate_or_fail("ALLOCATE", "VARL", [&] { varl.allocate({rows, n}, {0, 1}); });
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t r = 0; r < rows; ++r) varl(r, j) = s.res.VARS(r, surface, j);
  const CaseParams& c = s.cas;
  const Units units = s.display.UNIT_DISPLAY;
  const float length = 0.999f * surface_extent(varl);
  const float q = 2.0f / (c.STREAM_MASS_DENSITY * c.STREAM_SPEED * c.STREAM_SPEED);
  for (int32_t j = 1; j <= n; ++j) {
    if (units == Units::US) {
      varl(VS_DISTANCE, j) *= 3.28084f;
      varl(VS_NUMBER_FLUX, j) *= 0.092903f;
      for (int32_t r : {VS_PRESSURE, VS_SHEAR_IN_PLANE}) varl(r, j) *= 0.0208854f;
      for (int32_t r : {VS_INCIDENT_ENERGY_FLUX, VS_REFLECTED_ENERGY_FLUX, VS_NET_HEAT_FLUX}) varl(r, j) *= 8.8114e-05f;
    } else if (units == Units::NonDimensional) {
      varl(VS_DISTANCE, j) /= length;
      varl(VS_NUMBER_FLUX, j) /= c.STREAM_DENSITY * c.STREAM_SPEED;
      varl(VS_PRESSURE, j) = (varl(VS_PRESSURE, j) - c.STREAM_PRESSURE) * q;  // the pressure coefficient
      varl(VS_SHEAR_IN_PLANE, j) *= q;
      for (int32_t r : {VS_INCIDENT_ENERGY_FLUX, VS_REFLECTED_ENERGY_FLUX, VS_NET_HEAT_FLUX})
        varl(r, j) *= q / c.STREAM_SPEED;
    }
    varl(VS_SURFACE_TEMPERATURE, j) = shown_temperature(varl(VS_SURFACE_TEMPERATURE, j), units, c.STREAM_TEMPERATURE);
  }
  return varl;
}

// The text colour of component c (0 the first, the net heat flux; 1 the incident, 2 the
// reflected energy flux), for its markers and its word in the title: light colours on
// black, dark ones on white.
int component_colour(size_t c, const DisplayState& d) {
  static const int ON_BLACK[3] = {11, 9, 10}, ON_WHITE[3] = {1, 5, 2};
  return (d.BACKGROUND.cur == 2 ? ON_WHITE : ON_BLACK)[c];
}

// The title at the top left; with all heat components its words in the components'
// colours.
void title_text(Canvas& cv, const DisplayState& d, const Components& k, bool log) {
  int x = 100;
  if (log) {
    display_text(cv, 100, 4270, "Log10");
    x = 800;
  }
  if (k.rows.size() < 3) {
    display_text(cv, x, 4270, k.title);
    return;
  }
  const bool white = d.BACKGROUND.cur == 2;
  const int background = white ? 15 : 0;
  const std::pair<const char*, int> words[] = {{"Incident ", component_colour(1, d)},
                                               {"Reflected ", component_colour(2, d)},
                                               {"Net ", component_colour(0, d)},
                                               {"Heat Flux", white ? 0 : 15}};
  for (const auto& [word, colour] : words) {
    cv.set_text_colours(colour, background);
    display_text(cv, x, 4270, word);
    x += cv.text_width(word);
  }
  set_display_text_colours(cv, d);
}

// The unit texts of both axes.
void unit_texts(Canvas& cv, const DisplayState& d) {
  const bool small = d.SCREEN_CLASS == 800;
  const Units units = d.UNIT_DISPLAY;
  const int32_t property = d.SURFACE_PROPERTY.cur;
  if (units == Units::NonDimensional) display_text(cv, small ? 3050 : 2650, 9900, "/  Surface Length");
  else display_text(cv, small ? 3100 : 3000, 9900, units == Units::US ? "ft" : "m");
  if (property < 1 || property > 5) return;
  static const char* const SI[] = {"/ sq m", "Pa", "Pa", "W / sq m", "K"};
  static const char* const US[] = {"/ sq ft", "lbf / sq ft", "lbf / sq ft", "Btu / sq ft.sec", "F"};
  if (units == Units::NonDimensional) {
    const bool heat = property == 4;
    display_text(cv, heat ? (small ? 2850 : 2500) : (small ? 2375 : 2000), 4270, "Coefficient");
  } else {
    display_text(cv, small ? 2800 : 2600, 4270, (units == Units::US ? US : SI)[property - 1]);
  }
}

// The factor text of the distance axis, whose labels are the distances times 10^-e.
void distance_factor(Canvas& cv, int32_t e) {
  switch (e) {
    case 0: return;
    case -1: display_text(cv, 3900, 9900, "x10"); return;
    case -2: display_text(cv, 3900, 9900, "x100"); return;
    case -3: display_text(cv, 3900, 9900, "x1000"); return;
    case 1: display_text(cv, 3900, 9900, "x0.1"); return;
    case 2: display_text(cv, 3900, 9900, "x0.01"); return;
    case 3: display_text(cv, 3900, 9900, "x0.001"); return;
    default:
      display_text(cv, 3900, 9900, "x10");
      display_text(cv, 4200, 9830, format_fortran(-e, "(I3)"));
  }
}

// Ticks on both sides of the frame: minor and major along the value axis (vmin over
// the range R), then along the distance axis (0 to X), the major ones labelled.
void axis_ticks(Canvas& cv, const DisplayState& d, float vmin, float range, float extent) {
  const bool small = d.SCREEN_CLASS == 800;
  const TickSteps t = tick_steps(range);
  if (t.exponent != 0) {
    display_text(cv, small ? 4100 : 3700, 4300, "x10");
    display_text(cv, small ? 4400 : 4000, 4230, format_fortran(-t.exponent, "(I3)"));
  }
  const double unit = std::pow(10.0, t.exponent), vmax = vmin + range;
  auto height = [&](double tick) { return static_cast<float>(100.0 * (tick - vmin) / range); };
  for_each_tick(t.minor * unit, vmin, vmax, [&](double, double tick) {
    cv.line(0.0f, height(tick), 1.0f, height(tick));
    cv.line(100.0f, height(tick), 99.0f, height(tick));
  });
  for_each_tick(t.major * unit, vmin, vmax, [&](double k, double tick) {
    const float h = height(tick);
    cv.line(0.0f, h, 2.0f, h);
    cv.line(100.0f, h, 98.0f, h);
    display_text(cv, 30, static_cast<int>(9400.0f - 49.18f * h), format_fortran(k * t.major, "(F5.1)"));
  });
  const TickSteps u = tick_steps(extent);
  distance_factor(cv, u.exponent);
  const double xunit = std::pow(10.0, u.exponent);
  auto across = [&](double tick) { return static_cast<float>(100.0 * tick / extent); };
  for_each_tick(u.minor * xunit, 0.0, extent, [&](double, double tick) {
    cv.line(across(tick), 0.0f, across(tick), 1.0f);
    cv.line(across(tick), 100.0f, across(tick), 99.0f);
  });
  for_each_tick(u.major * xunit, 0.0, extent, [&](double k, double tick) {
    const float x = across(tick);
    cv.line(x, 0.0f, x, 2.0f);
    cv.line(x, 100.0f, x, 98.0f);
    display_text(cv, static_cast<int>(280.0f + 44.643f * x), 9600, format_fortran(k * u.major, "(F5.1)"));
  });
}

}  // namespace

void surface_display(ResultsLevel& s, Toolkit& ui) {
  DisplayState& d = s.display;
  const Components k = components(s);
  if (s.cas.SURFACE_COUNT < 1 || k.rows.empty()) return;
  const int32_t surface = std::clamp(d.SURFACE_NUMBER.cur, 1, s.cas.SURFACE_COUNT);
  Canvas& cv = ui.canvas();
  cv.set_area(0.0f, 0.0f, 0.5f, 0.6f);
  cv.set_user_range(-10.0f, -14.0f, 102.0f, 108.0f);
  cv.select_colour(background_colour(d));
  cv.fill_area();
  cv.set_fill(false);
  cv.select_colour(foreground_colour(d));
  cv.rectangle(0.0f, 0.0f, 100.0f, 100.0f);
  cv.set_fill(true);

  const Array2<float> varl = surface_records(s, surface);
  const int32_t n = varl.extent(1);
  const float extent = surface_extent(varl);
  // The range of the values of the elements with more than 10 sampled molecules.
  float vmin = 0, vmax = 0;
  bool any = false;
  for (int32_t j = 1; j <= n; ++j) {
    if (!(varl(VS_SAMPLED, j) > 10.0f)) continue;
    for (int32_t r : k.rows) {
      if (std::isnan(varl(r, j))) continue;  // no temperature
      vmin = any ? std::min(vmin, varl(r, j)) : varl(r, j);
      vmax = any ? std::max(vmax, varl(r, j)) : varl(r, j);
      any = true;
    }
  }
  bool log = d.SURFACE_SCALE.cur == 2 && any;
  if (log && vmin > 1e-6f) {
    vmin = std::log10(vmin);
    vmax = std::log10(vmax);
  } else if (log) {
    log = false;
    d.SURFACE_SCALE.set(1);
    show_linear_scale(ui, DLG_SURFACE_SELECTOR_SMALL, DLG_SURFACE_SELECTOR_LARGE, SURFACE_LINEAR);
  }
  float range = vmax - vmin;
  vmin -= 0.02f * range;
  range *= 1.04f;

  set_display_text_colours(cv, d);
  display_text(cv, 1000, 9900, "Distance along Surface");
  title_text(cv, d, k, log);
  if (range > 1e-10f) {
    for (size_t c = 0; c < k.rows.size(); ++c) {
      cv.select_colour(text_colour(component_colour(c, d)));
      for (int32_t j = 1; j <= n; ++j) {
        if (!(varl(VS_SAMPLED, j) > 10.0f) || std::isnan(varl(k.rows[c], j))) continue;
        const float v = log ? std::log10(varl(k.rows[c], j)) : varl(k.rows[c], j);
        cv.marker(100.0f * varl(VS_DISTANCE, j) / extent, 100.0f * (v - vmin) / range, 14, 0.25f);
      }
    }
    unit_texts(cv, d);
    cv.select_colour(foreground_colour(d));
    axis_ticks(cv, d, vmin, range, extent);
  }
  cv.set_text_colours(0, 15);
}

}  // namespace kolv
