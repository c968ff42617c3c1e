#pragma once
// How much memory the machine has, for the readers' checks that a case fits it.
#include <cstdint>

namespace kolv {

// Physical memory of the machine in bytes (a large value when it cannot be told), or the
// limit of the process's address space when that is lower.
int64_t physical_memory_bytes();

// Keeps the memory the program frees for its next allocations instead of returning it to
// the system. Every output builds buffers of megabytes (the VTK image, the Tecplot text)
// and frees them once they are written; given back, they come back as fresh pages, and
// each page's first touch is a fault of the kernel, which on a virtual machine costs
// microseconds: a fifth of the run time of the default example.
void keep_freed_memory();

}  // namespace kolv
