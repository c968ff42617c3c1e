#include "core/memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace kolv {

int64_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  int64_t bytes = pages <= 0 || size <= 0 ? INT64_C(1) << 46 : static_cast<int64_t>(pages) * static_cast<int64_t>(size);
  // A limit on the address space of the process (ulimit -v, a batch system) is memory
  // the case cannot have either.
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min(bytes, static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, INT64_MAX)));
  return bytes;
}

void keep_freed_memory() {
#ifdef __GLIBC__
  // Blocks up to 32 MB (the most glibc allows) from the heap rather than from mappings of
  // their own, which are unmapped when freed; and the heap's free top is never trimmed.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
#endif
}

}  // namespace kolv
