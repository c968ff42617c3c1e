#pragma once
// The model surfaces as chains of surface elements: global points, elements with their
// line coefficients, normals and strips, vertex groups at convex corners and the stream
// entry segments on the sides of the working section.
#include "control/state.h"

namespace kolv {

// Allocates the per-surface input of the case data for ns surfaces (point counts,
// temperatures, velocities, surface-region depths, layer counts and outer-layer ratios)
// and the point and element offsets that SET_SURFACE_GEOMETRY fills.
void allocate_surface_input(GeometryState& g, int32_t ns);

// Builds every surface array from the surface input of the case data and releases the
// per-surface point arrays. Stops with the geometry-error message box when a surface is
// neither open nor closed, or when two consecutive points coincide.
void SET_SURFACE_GEOMETRY(State& s);

// Lets the GUI process one pending window event between set-up phases; a close request
// ends the run. Does nothing without a toolkit.
void poll_set_up(State& s);

}  // namespace kolv
