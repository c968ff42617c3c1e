#include "ui/panels/panel_layout.h"

namespace kolv {

namespace {

// Force panels (SI, US, non-dimensional) of the families.
constexpr int32_t SMALL_SYMMETRIC[3] = {157, 158, 156};
constexpr int32_t SMALL_OPEN[3] = {121, 135, 134};
constexpr int32_t LARGE_AXIAL[3] = {126, 131, 130};
constexpr int32_t LARGE_SYMMETRIC[3] = {159, 160, 161};
constexpr int32_t LARGE_OPEN[3] = {123, 133, 132};
// Point-query panels of the large layouts and dialogs of the small one, by unit system.
constexpr int32_t LARGE_QUERY[4] = {0, 125, 141, 142};
constexpr int32_t SMALL_QUERY[4] = {0, 122, 139, 140};

}  // namespace

PanelLayout panel_layout(const State& s) {
  PanelLayout l;
  l.large = s.display.SCREEN_CLASS != 800;
  const bool surfaces = s.cas.SURFACE_COUNT > 0;
  const int32_t min_y = s.sw.SIDE_TYPE[3];
  const bool symmetric = min_y == 1 || min_y == 2;  // an axis or a plane of symmetry
  const bool axial = s.sw.AXISYMMETRIC != 0;
  l.log = {120, 0, 0};
  const int32_t* force = nullptr;
  if (l.large) {
    l.output = {128, 1770, 2310};
    l.flow = {124, 7000, 2310};
    if (surfaces) l.surface = {127, 0, 2310};
    l.units = {129, 5715, 2310};
    l.force_x = 3875, l.force_y = 2310;
    force = axial ? LARGE_AXIAL : symmetric ? LARGE_SYMMETRIC : LARGE_OPEN;
    l.half_radio = 1005;
    for (int u = 1; u <= 3; ++u) l.query_panel[u] = LARGE_QUERY[u];
  } else {
    l.output = {117, 5001, 2001};
    l.flow = {118, 6525, 2001};
    if (surfaces) l.surface = {119, 0, 2930};
    l.force_x = 7650, l.force_y = 0;
    force = symmetric ? SMALL_SYMMETRIC : SMALL_OPEN;
    l.half_radio = 1069;
    for (int u = 1; u <= 3; ++u) l.query_panel[u] = SMALL_QUERY[u];
  }
  if (surfaces)
    for (int u = 1; u <= 3; ++u) l.force[u] = force[u - 1];
  l.half_choice = symmetric && surfaces;
  l.lift_shown = !axial && !symmetric;
  return l;
}

}  // namespace kolv
