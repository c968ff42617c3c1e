/*
 * Hands out one shared do-nothing reporter, built at the first call.
 */
#include "core/reporter.h"

namespace kolv {

Reporter& silent_reporter() {
  static Reporter silent;
  return silent;
}

}  // namespace kolv
