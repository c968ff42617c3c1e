#pragma once
// Gas model: species, vibration and reaction arrays.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct GasState {};

}  // namespace kolv
