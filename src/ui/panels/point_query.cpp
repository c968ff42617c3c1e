#include "ui/panels/point_query.h"

#include "ui/displays/streamlines.h"
#include "ui/panels/panel_layout.h"
#include "ui/panels/panel_templates.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

constexpr float FEET_PER_METRE = 3.28084f;

// A value in the unit system shown: `us` scales it for US units (and `us_offset` is
// added, for temperatures), `stream` divides it for non-dimensional units (1: shown
// unchanged).
struct Scaling {
  float us = 1.0f, us_offset = 0.0f, stream = 1.0f;
};

float shown(float v, Units units, const Scaling& k) {
  if (units == Units::US) return v * k.us + k.us_offset;
  if (units == Units::NonDimensional) return v / k.stream;
  return v;
}

}  // namespace

std::vector<QueryField> query_fields(const ResultsLevel& s, int32_t cell, float x, float y, Units units, bool large) {
  const CaseParams& c = s.cas;
  auto var = [&](int32_t row) { return s.res.VAR(row, cell); };
  const Scaling temperature{1.8f, -459.4f, c.STREAM_TEMPERATURE};
  std::vector<QueryField> f = {
      {QUERY_X, shown(x, units, {FEET_PER_METRE, 0.0f, c.XMAX - c.XMIN})},
      {QUERY_Y, shown(y, units, {FEET_PER_METRE, 0.0f, c.YMAX - c.YMIN})},
      {QUERY_U, units == Units::NonDimensional ? var(V_SPEED) / c.STREAM_SPEED : shown(var(V_U), units, {FEET_PER_METRE})},
      {QUERY_V, units == Units::NonDimensional ? var(V_FLOW_ANGLE) : shown(var(V_V), units, {FEET_PER_METRE})},
      {QUERY_MACH, var(V_MACH)},
      {QUERY_PRESSURE, shown(var(V_PRESSURE), units, {0.0208854f, 0.0f, c.STREAM_PRESSURE})},
      {QUERY_NUMBER_DENSITY, shown(var(V_NUMBER_DENSITY), units, {0.028317f, 0.0f, c.STREAM_DENSITY})},
      {QUERY_DENSITY, shown(var(V_DENSITY), units, {0.062428f, 0.0f, c.STREAM_MASS_DENSITY})},
      {QUERY_T_TRANSLATIONAL, shown(var(V_T_TRANSLATIONAL), units, temperature)},
      {QUERY_T_ROTATIONAL, shown(var(V_T_ROTATIONAL), units, temperature)},
      {QUERY_T_OVERALL, shown(var(V_T_OVERALL), units, temperature)},
  };
  if (s.gas.MAX_VIB_MODES > 0) f.push_back({QUERY_T_VIBRATIONAL, shown(var(V_T_VIBRATIONAL), units, temperature)});
  if (large) {
    f.push_back({QUERY_SPECIES_PERCENT, var(V_SPECIES_PERCENT + s.display.QUERY_SPECIES.cur)});
    f.push_back({QUERY_SEPARATION_RATIO, var(V_SEPARATION_RATIO)});
  }
  return f;
}

int32_t query_dialog(int32_t screen_class, Units units) {
  const int32_t u = code_of(units) - 1;
  return screen_class == 800 ? DLG_QUERY_SMALL[u] : DLG_QUERY_LARGE[u];
}

bool point_query(ResultsLevel& s, Toolkit& ui, float x, float y, int mirror) {
  const int32_t cell = usable_cell(s, x, y);
  if (cell == 0) return false;
  Canvas& c = ui.canvas();
  if (select_flow_plot(s, c)) {
    c.select_colour(0);
    c.marker(x, mirror == LOWER_HALF ? s.cas.YMAX + s.cas.YMIN - y : mirror == BELOW_AXIS ? -y : y, 2);
    ui.refresh();
  }

  const DisplayState& d = s.display;
  const bool large = d.SCREEN_CLASS != 800;
  const int32_t number = query_dialog(d.SCREEN_CLASS, d.UNIT_DISPLAY);
  Dialog& q = ui.load_dialog(number);
  for (const QueryField& f : query_fields(s, cell, x, y, d.UNIT_DISPLAY, large)) q.set_real(f.field, f.value, "(G13.4)");
  const bool vibration = s.gas.MAX_VIB_MODES > 0;
  q.enable(QUERY_T_VIBRATIONAL, vibration);
  q.enable(QUERY_T_VIBRATIONAL_LABEL, vibration);
  if (large) {
    ui.show_dialog(QUERY_PANEL_X, QUERY_PANEL_Y, 0, ShowMode::Modeless);
    return true;
  }
  ui.show_dialog(d.DIALOG_X + 35, d.DIALOG_Y + 210, OK_BUTTON, ShowMode::Modal);
  ui.unload_dialog(number);
  return true;
}

}  // namespace kolv
