/*
 * Decides which dialogs the in-run panels use and where they stand. The screen class picks the
 * positions and dialog tables, while the flow's symmetry picks the force table and whether lift or
 * a choice of half is offered. Without surfaces the surface and force dialogs stay 0.
 */
#include "ui/panels/panel_layout.h"

#include "ui/displays/selector_templates.h"
#include "ui/panels/panel_templates.h"

namespace kolv {

PanelLayout panel_layout(const ResultsLevel& s) {
  PanelLayout l;
  l.large = s.display.SCREEN_CLASS != 800;
  const bool surfaces = s.cas.SURFACE_COUNT > 0;
  const SideType min_y = s.sw.SIDE_TYPE[SIDE_MIN_Y];
  const bool symmetric = min_y == SideType::Axis || min_y == SideType::Symmetry;
  const bool axial = s.sw.AXISYMMETRIC != 0;
  l.log = {DLG_PROGRESSIVE_LOG, 0, 0};
  const int32_t* force = nullptr;
  const int32_t* query = nullptr;
  if (l.large) {
    l.output = {DLG_OUTPUT_LARGE, 1770, 2310};
    l.flow = {DLG_FLOW_SELECTOR_LARGE, 7000, 2310};
    if (surfaces) l.surface = {DLG_SURFACE_SELECTOR_LARGE, 0, 2310};
    l.units = {DLG_UNIT_SELECTOR, 5715, 2310};
    l.force_x = 3875, l.force_y = 2310;
    // Axial is tested first because such a flow can also have an axis at min y, which counts as
    // symmetric.
    force = axial ? DLG_FORCE_LARGE_AXIAL : symmetric ? DLG_FORCE_LARGE_SYMMETRIC : DLG_FORCE_LARGE_OPEN;
    l.half_radio = FORCE_UPPER_HALF_LARGE;
    query = DLG_QUERY_LARGE;
  } else {
    l.output = {DLG_OUTPUT_SMALL, 5001, 2001};
    l.flow = {DLG_FLOW_SELECTOR_SMALL, 6525, 2001};
    if (surfaces) l.surface = {DLG_SURFACE_SELECTOR_SMALL, 0, 2930};
    l.force_x = 7650, l.force_y = 0;
    force = symmetric ? DLG_FORCE_SMALL_SYMMETRIC : DLG_FORCE_SMALL_OPEN;
    l.half_radio = FORCE_UPPER_HALF_SMALL;
    query = DLG_QUERY_SMALL;
  }
  // The tables start at 0 but unit codes at 1, so entry 0 of the layout's arrays stays unused.
  for (int u = 1; u <= 3; ++u) l.query_panel[u] = query[u - 1];
  if (surfaces)
    for (int u = 1; u <= 3; ++u) l.force[u] = force[u - 1];
  l.half_choice = symmetric && surfaces;
  l.lift_shown = !axial && !symmetric;
  return l;
}

}  // namespace kolv
