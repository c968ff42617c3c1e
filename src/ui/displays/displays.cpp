/*
 * Hands one shared results state to the displays picked by a bit mask and refreshes the window
 * once, after the last drawing, even when the mask picks none.
 */
#include "ui/displays/displays.h"

#include "ui/displays/flowfield_display.h"
#include "ui/displays/history_display.h"
#include "ui/displays/surface_display.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

void start_displays(Toolkit& ui) { set_ramp_palette(ui.canvas()); }

void redraw_displays(ResultsLevel& s, Toolkit& ui, int which) {
  if ((which & REDRAW_SURFACE) && s.cas.SURFACE_COUNT > 0) surface_display(s, ui);
  if (which & REDRAW_HISTORY) history_display(s, ui.canvas());
  if (which & REDRAW_FLOW) flowfield_display(s, ui);
  ui.refresh();
}

}  // namespace kolv
