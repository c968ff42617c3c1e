/*
 * Words allocation and input failures as one-line messages and throws them as FatalError, so
 * neither function returns.
 */
#include "core/errors.h"

namespace kolv {

void fail_allocation(const std::string& verb, const std::string& container) {
  throw FatalError("PROGRAM COULD NOT " + verb + " " + container);
}

void fail_input(const std::string& file, int line, const std::string& expected) {
  if (line == 0) throw FatalError(file + " is empty: expected " + expected);
  throw FatalError(file + ", line " + std::to_string(line) + ": expected " + expected);
}

}  // namespace kolv
