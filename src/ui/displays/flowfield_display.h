#pragma once
// The flowfield display: the working section painted as a 480 x 480 raster coloured by
// one flow property of the cells (linear or log scale), with the colour bar, its ticks
// and labels, and the property's title and unit underneath. It fills the right half of
// the window's lower 60 %: the plot at fractions y 0.1 to 0.6, the bar below it.
#include <cstdint>
#include <string>

#include "results/results_state.h"
#include "ui/toolkit/canvas.h"

namespace kolv {

class Toolkit;

// A flow property of the flow selector: its VAR row, title, unit texts (SI, US,
// non-dimensional, and the short non-dimensional form of the small screen class;
// empty: no unit) and how its values convert between the unit systems.
struct FlowProperty {
  enum Conversion { Plain, Speed, Temperature, NumberDensity, Density, Pressure, Length };
  int32_t row = 0;  // 0: no property
  std::string title;
  const char* si = "";
  const char* us = "";
  const char* nd = "";
  const char* nd_small = "";
  Conversion conversion = Plain;
};

// The property chosen by FLOW_PROPERTY (selector ordinals 2 to 18, the last the
// percent of species FLOW_SPECIES); row 0 for the hidden ordinal 1 ("x Coord."),
// which selects none.
FlowProperty selected_flow_property(const ResultsLevel& s);

// A value of the property in the unit system shown (UNIT_DISPLAY: 1 SI, 2 US
// engineering, 3 non-dimensional, relative to the stream).
float converted_flow_value(const ResultsLevel& s, const FlowProperty& p, float v);

// The user ranges of the flow plot: the working section with margins that give it the
// shape of the plotting area, for the upper or lower half (DISPLAY_HALF 1, 2) or for
// the full flow mirrored about y = 0 (3).
struct PlotBounds {
  float left, bottom, right, top;
};
PlotBounds flow_plot_bounds(const CaseParams& c, int32_t half);

// Colour map 1, the ramp from blue through cyan, green and yellow to red, in colours
// 1 to 254, with 0 black and 255 white.
void set_ramp_palette(Canvas& cv);

// Draws the display for the selections of s.display and keeps the plot bounds there.
// A log scale of a property whose minimum is not above 1e-6 falls back to linear (both
// copies, and the flow selector shows "Linear").
void flowfield_display(ResultsLevel& s, Toolkit& ui);

}  // namespace kolv
