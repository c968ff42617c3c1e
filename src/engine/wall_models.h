#pragma once
// The wall models: how a molecule that strikes a surface element leaves it, one kernel per
// model, chosen by the surface's WallModel. A new wall model is a new WallModel value with
// its temperature code (core/geometry_state.h) and its kernel in wall_models.cpp; the
// surface sums of the arrival and the departure are kept by the surface interaction.
#include <cstdint>

#include "geometry/geometry_state.h"

namespace kolv {

struct EngineLevel;

// Velocity components relative to the element: normal into the flow, tangential along
// (ny, -nx) and the third one (out of plane, or circumferential).
struct WallVelocity {
  float vn, vt, w;
};

// Molecule m of species sp and mass `mass`, weight W, striking element e with velocity
// `in`; the wall moves at v1 along the tangent and v2 in the third direction. `energy` is
// what the molecule brings in the wall's frame, translational and internal, times W.
struct WallStrike {
  int32_t m, e, sp;
  float mass, W;
  WallVelocity in;
  float v1, v2;
  float energy;
};

// The departure from a wall of the given model. A kernel may draw the molecule's internal
// energies anew and keep sums of its own (the adiabatic wall's energy balance).
WallVelocity wall_departure(EngineLevel& s, WallModel model, const WallStrike& k);

}  // namespace kolv
