#pragma once
// The surface distribution display: one surface property against the distance along
// one surface, a marker per surface element, in a framed graph in the lower-left part
// of the window (fractions x 0 to 0.5, y 0 to 0.6).
#include "results/results_state.h"

namespace kolv {

class Toolkit;

// Draws the display for the selections of s.display (SURFACE_PROPERTY, SURFACE_NUMBER,
// SURFACE_SCALE, HEAT_COMPONENTS, SURFACE_SPECIES, UNIT_DISPLAY, BACKGROUND). Only
// elements with more than 10 sampled molecules are plotted. A log scale of values whose
// minimum is not above 1e-6 falls back to linear (both copies, and the surface selector
// shows "Linear").
void surface_display(ResultsLevel& s, Toolkit& ui);

}  // namespace kolv
