#pragma once
// Where the in-run panels go: the templates and main-window places of the panels for
// the screen class, the flow and the unit systems, decided from the state alone.
#include <cstdint>

#include "results/results_state.h"

namespace kolv {

// The place of the point-query panels of the large layouts, main-window units.
constexpr int QUERY_PANEL_X = 7000, QUERY_PANEL_Y = 0;

struct PanelPlace {
  int32_t dialog = 0;  // 0: the layout has no such panel
  int x = 0, y = 0;    // top-left corner, main-window units
};

struct PanelLayout {
  bool large = true;  // screen classes 1024 and 1280
  PanelPlace log, output, flow, surface, units;
  // The force panels and the point-query panels (large layouts) or dialogs (small),
  // indexed by the unit system 1 SI, 2 US, 3 non-dimensional; force dialog 0 without
  // surfaces.
  int32_t force[4] = {0, 0, 0, 0};
  int force_x = 0, force_y = 0;
  int32_t query_panel[4] = {0, 0, 0, 0};
  // The displayed half can be chosen (min-y side an axis or a plane of symmetry), from
  // the group of the force panels that starts at half_radio.
  bool half_choice = false;
  int32_t half_radio = 0;
  // Lift and moment are shown (plane flow, min-y side a stream or vacuum boundary).
  bool lift_shown = false;
};

PanelLayout panel_layout(const ResultsLevel& s);

}  // namespace kolv
