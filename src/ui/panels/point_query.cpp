/*
 * Finds the flowfield cell under a point, converts its stored flow variables to the chosen unit
 * system and writes them into a toolkit dialog. The query runs in a fixed order: find the cell,
 * record the point in the display state, redraw, then fill and show the dialog. The values are
 * computed from the results alone, without touching a dialog.
 */
#include "ui/panels/point_query.h"

#include <cmath>

#include "ui/displays/display_axes.h"
#include "ui/displays/displays.h"
#include "ui/displays/streamlines.h"
#include "ui/panels/panel_layout.h"
#include "ui/panels/panel_templates.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

constexpr float FEET_PER_METRE = 3.28084f;

// A value in the unit system shown: `us` scales it for US units, `stream` divides it
// for non-dimensional units (1: shown unchanged).
struct Scaling {
  float us = 1.0f, stream = 1.0f;
};

float shown(float v, Units units, const Scaling& k) {
  if (units == Units::US) return v * k.us;
  if (units == Units::NonDimensional) return v / k.stream;
  return v;
}

}  // namespace

std::vector<QueryField> query_fields(const ResultsLevel& s, int32_t cell, float x, float y, Units units, bool large) {
  const CaseParams& c = s.cas;
  auto var = [&](int32_t row) { return s.res.VAR(row, cell); };
  auto temperature = [&](int32_t row) { return shown_temperature(var(row), units, c.STREAM_TEMPERATURE); };
  // Positions are divided by the width of the region without subtracting its minimum: with XMIN =
  // -1 and XMAX = 3, x = 1 shows as 0.25. RunPanels::poll_query multiplies a typed position by the
  // same width, so the two must change together.
  std::vector<QueryField> f = {
      {QUERY_X, shown(x, units, {FEET_PER_METRE, c.XMAX - c.XMIN})},
      {QUERY_Y, shown(y, units, {FEET_PER_METRE, c.YMAX - c.YMIN})},
      {QUERY_U, units == Units::NonDimensional ? var(V_SPEED) / c.STREAM_SPEED : shown(var(V_U), units, {FEET_PER_METRE})},
      {QUERY_V, units == Units::NonDimensional ? var(V_FLOW_ANGLE) : shown(var(V_V), units, {FEET_PER_METRE})},
      {QUERY_MACH, var(V_MACH)},
      {QUERY_PRESSURE, shown(var(V_PRESSURE), units, {0.0208854f, c.STREAM_PRESSURE})},
      {QUERY_NUMBER_DENSITY, shown(var(V_NUMBER_DENSITY), units, {0.028317f, c.STREAM_DENSITY})},
      {QUERY_DENSITY, shown(var(V_DENSITY), units, {0.062428f, c.STREAM_MASS_DENSITY})},
      {QUERY_T_TRANSLATIONAL, temperature(V_T_TRANSLATIONAL)},
      {QUERY_T_ROTATIONAL, temperature(V_T_ROTATIONAL)},
      {QUERY_T_OVERALL, temperature(V_T_OVERALL)},
  };
  if (s.gas.MAX_VIB_MODES > 0) f.push_back({QUERY_T_VIBRATIONAL, temperature(V_T_VIBRATIONAL)});
  if (large) {
    // Species count from 1, so species 1 is read from the row after V_SPECIES_PERCENT.
    f.push_back({QUERY_SPECIES_PERCENT, var(V_SPECIES_PERCENT + s.display.QUERY_SPECIES.cur)});
    f.push_back({QUERY_SEPARATION_RATIO, var(V_SEPARATION_RATIO)});
  }
  return f;
}

int32_t query_dialog(int32_t screen_class, Units units) {
  // Unit codes start at 1 and the arrays at 0: US, code 2, takes index 1, dialog 139 or 141.
  const int32_t u = code_of(units) - 1;
  return screen_class == 800 ? DLG_QUERY_SMALL[u] : DLG_QUERY_LARGE[u];
}

bool point_query(ResultsLevel& s, Toolkit& ui, float x, float y, int mirror) {
  // Cell 0 means no usable cell; returning here leaves the previous marker and panel values as
  // they were.
  const int32_t cell = usable_cell(s, x, y);
  if (cell == 0) return false;
  DisplayState& d = s.display;
  // Stored before the redraw, which takes the marker's position from here.
  d.QUERY_POINT_X = x;
  d.QUERY_POINT_Y = y;
  d.QUERY_SHOWN = true;
  d.QUERY_BELOW_AXIS = mirror == BELOW_AXIS;
  if (select_flow_plot(s, ui.canvas())) redraw_displays(s, ui, REDRAW_FLOW);  // the marker moves there

  const bool large = d.SCREEN_CLASS != 800;
  const int32_t number = query_dialog(d.SCREEN_CLASS, d.UNIT_DISPLAY);
  Dialog& q = ui.load_dialog(number);
  for (const QueryField& f : query_fields(s, cell, x, y, d.UNIT_DISPLAY, large)) {
    if (std::isnan(f.value)) q.set_text(f.field, "");  // a temperature of 0 K: none
    else q.set_real(f.field, f.value, "(G13.4)");
  }
  const bool vibration = s.gas.MAX_VIB_MODES > 0;
  q.enable(QUERY_T_VIBRATIONAL, vibration);
  q.enable(QUERY_T_VIBRATIONAL_LABEL, vibration);
  if (large) {
    ui.show_dialog(QUERY_PANEL_X, QUERY_PANEL_Y, 0, ShowMode::Modeless);
    return true;
  }
  // The modal call returns once the dialog is closed, so the fields are filled before it and the
  // unloading comes after.
  ui.show_dialog(d.DIALOG_X + 35, d.DIALOG_Y + 210, OK_BUTTON, ShowMode::Modal);
  ui.unload_dialog(number);
  return true;
}

}  // namespace kolv
