#pragma once
// The model surfaces as chains of surface elements: global points, elements with their
// line coefficients, normals and strips, vertex groups at convex corners and the stream
// entry segments on the sides of the working section.
#include "geometry/geometry_state.h"

namespace kolv {

// Builds every surface array from the surface input of the case data and releases the
// per-surface point arrays. Stops with the geometry-error message box when a surface is
// neither open nor closed, or when two consecutive points coincide.
void SET_SURFACE_GEOMETRY(GeometryLevel& s);
// The wall model of every surface, SURF_WALL_MODEL, decoded from its temperature code.
void set_wall_models(GeometryLevel& s);

}  // namespace kolv
