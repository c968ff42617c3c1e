#pragma once
// What the flowfield display draws over its raster: the x and y axes of the working
// section with their ticks, the legend entry of the cells shown without a value, and the
// marker of the point last queried.
#include "results/results_state.h"
#include "ui/toolkit/canvas.h"

namespace kolv {

// The axes along the bottom and left edges of the drawn working section, in the flow
// plot's user ranges: ticks outward at the steps of the colour bar's rule, the major
// ones labelled with their coordinate in metres (feet in US units; the lower-half
// display, the mirror image below the axis, counts y downwards from 0), where the
// labels of an axis fit in the plot's margin (all of them or none). The last x label
// carries the unit.
void section_axes(const ResultsLevel& s, Canvas& cv);

// The legend entry of the cells painted white for want of a value (too few samples, or
// no temperature): a white square and its text above the top right corner of the
// drawn section.
void no_value_legend(const ResultsLevel& s, Canvas& cv);

// The point last queried (QUERY_POINT_X, QUERY_POINT_Y), where the display shows it:
// a white circle with a black cross, seen on every colour.
void query_marker(const ResultsLevel& s, Canvas& cv);

}  // namespace kolv
