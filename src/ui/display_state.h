#pragma once
// Selections made on the in-run panels.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct DisplayState {};

}  // namespace kolv
