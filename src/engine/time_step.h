#pragma once
// The engine's share of one time step, after the flow time has advanced.
#include "engine/engine_state.h"

namespace kolv {

// Stream entry when the entry time has passed, the moves, the collisions, and a sample
// of the flow when one is due, after which the molecules are renumbered in cell order.
// Returns true when a sample was taken.
bool advance_molecules(EngineLevel& s);

}  // namespace kolv
