#pragma once
// Molecule store, pair data, sub-cells and sample sums.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct EngineState {};

}  // namespace kolv
