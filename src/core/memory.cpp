#include "core/memory.h"

#include <unistd.h>

namespace kolv {

int64_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return INT64_C(1) << 46;
  return static_cast<int64_t>(pages) * static_cast<int64_t>(size);
}

}  // namespace kolv
