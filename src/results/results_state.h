#pragma once
// Property tables of the output step.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct ResultsState {};

}  // namespace kolv
