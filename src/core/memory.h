#pragma once
// How much memory the machine has, for the readers' checks that a case fits it.
#include <cstdint>

namespace kolv {

// Physical memory of the machine in bytes (a large value when it cannot be told), or the
// limit of the process's address space when that is lower.
int64_t physical_memory_bytes();

}  // namespace kolv
