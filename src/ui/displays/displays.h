#pragma once
// The three graphic displays of a run drawn together: at every output, at the start of
// a continued run and when the window must be redrawn.
#include "results/results_state.h"

namespace kolv {

class Toolkit;

// The palette of the displays before the first flowfield drawing of a run: the
// flowfield's first colour map, so that the surface and history displays, drawn
// before it at the first output, show in the colours they keep afterwards.
void start_displays(Toolkit& ui);

// The displays a redraw covers, as bits.
enum RedrawDisplays : int { REDRAW_FLOW = 1, REDRAW_SURFACE = 2, REDRAW_HISTORY = 4, REDRAW_ALL = 7 };

// Draws the displays named by the bits of `which`, each once, in the order surface
// distribution (when there are surfaces), molecule number history, flowfield, and
// shows the window's picture again.
void redraw_displays(ResultsLevel& s, Toolkit& ui, int which = REDRAW_ALL);

}  // namespace kolv
