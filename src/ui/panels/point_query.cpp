#include "ui/panels/point_query.h"

#include "ui/displays/streamlines.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

constexpr float FEET_PER_METRE = 3.28084f;
constexpr int32_t VIB_TEMPERATURE_FIELD = 1087, VIB_TEMPERATURE_LABEL = 1026;

// A value in the unit system shown: `us` scales it for US units (and `us_offset` is
// added, for temperatures), `stream` divides it for non-dimensional units (1: shown
// unchanged).
struct Scaling {
  float us = 1.0f, us_offset = 0.0f, stream = 1.0f;
};

float shown(float v, int32_t units, const Scaling& k) {
  if (units == 2) return v * k.us + k.us_offset;
  if (units == 3) return v / k.stream;
  return v;
}

}  // namespace

std::vector<QueryField> query_fields(const State& s, int32_t cell, float x, float y, int32_t units, bool large) {
  const CaseParams& c = s.cas;
  auto var = [&](int32_t row) { return s.res.VAR(row, cell); };
  const Scaling temperature{1.8f, -459.4f, c.STREAM_TEMPERATURE};
  std::vector<QueryField> f = {
      {1007, shown(x, units, {FEET_PER_METRE, 0.0f, c.XMAX - c.XMIN})},
      {1008, shown(y, units, {FEET_PER_METRE, 0.0f, c.YMAX - c.YMIN})},
      {1009, units == 3 ? var(V_SPEED) / c.STREAM_SPEED : shown(var(V_U), units, {FEET_PER_METRE})},
      {1010, units == 3 ? var(V_FLOW_ANGLE) : shown(var(V_V), units, {FEET_PER_METRE})},
      {1077, var(V_MACH)},
      {1078, shown(var(V_PRESSURE), units, {0.0208854f, 0.0f, c.STREAM_PRESSURE})},
      {1082, shown(var(V_NUMBER_DENSITY), units, {0.028317f, 0.0f, c.STREAM_DENSITY})},
      {1083, shown(var(V_DENSITY), units, {0.062428f, 0.0f, c.STREAM_MASS_DENSITY})},
      {1084, shown(var(V_T_TRANSLATIONAL), units, temperature)},
      {1085, shown(var(V_T_ROTATIONAL), units, temperature)},
      {1088, shown(var(V_T_OVERALL), units, temperature)},
  };
  if (s.gas.MAX_VIB_MODES > 0) f.push_back({VIB_TEMPERATURE_FIELD, shown(var(V_T_VIBRATIONAL), units, temperature)});
  if (large) {
    f.push_back({1086, var(V_SPECIES_PERCENT + s.display.QUERY_SPECIES.cur)});
    f.push_back({1095, var(V_SEPARATION_RATIO)});
  }
  return f;
}

int32_t query_dialog(int32_t screen_class, int32_t units) {
  static const int32_t small[3] = {122, 139, 140}, large[3] = {125, 141, 142};
  const int32_t u = units < 1 || units > 3 ? 0 : units - 1;
  return screen_class == 800 ? small[u] : large[u];
}

bool point_query(State& s, Toolkit& ui, float x, float y, int mirror) {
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
  q.enable(VIB_TEMPERATURE_FIELD, vibration);
  q.enable(VIB_TEMPERATURE_LABEL, vibration);
  if (large) {
    ui.show_dialog(7000, 0, 0, ShowMode::Modeless);
    return true;
  }
  ui.show_dialog(d.DIALOG_X + 35, d.DIALOG_Y + 210, 1, ShowMode::Modal);
  ui.unload_dialog(number);
  return true;
}

}  // namespace kolv
