#pragma once
// How much memory the machine has, for the readers' checks that a case fits it.
#include <cstdint>

namespace kolv {

// Physical memory of the machine in bytes (a large value when it cannot be told).
int64_t physical_memory_bytes();

}  // namespace kolv
