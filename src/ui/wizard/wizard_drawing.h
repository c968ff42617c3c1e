#pragma once
// The wizard's drawings on the main window: the working section with its limits, and
// every surface segment with an arrow on its flow side, in the surface's colour.
#include "case/conversion.h"
#include "ui/toolkit/canvas.h"
#include "ui/wizard/entry_units.h"

namespace kolv {

// The drawing colour number of surface s (from 1): 31 s, repeating after eight surfaces.
int surface_colour(int32_t s);

// Sets the plotting area of the drawings (the lower right quarter of the main window)
// with user coordinates that show the section at its true shape with a 5 % margin,
// fills the section and writes its limits in the entry units.
void draw_working_section(Canvas& c, const CaseInput& in, const EntryUnits& units);

// A segment in SI coordinates: a line, or an arc swept in its own sense about its
// centre (a full circle when its ends coincide), and an arrow from its middle towards
// the flow side (the right of the direction of travel).
void draw_segment(Canvas& c, const Segment& seg, int colour);

}  // namespace kolv
