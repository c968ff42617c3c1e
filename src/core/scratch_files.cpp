/*
 * Unlinks both files and ignores the results, so absent ones do no harm.
 */
#include "core/scratch_files.h"

#include <unistd.h>

namespace kolv {

void remove_scratch_files() {
  ::unlink(SCRATCH_MOLECULES);
  ::unlink(SCRATCH_INDEX);
}

}  // namespace kolv
