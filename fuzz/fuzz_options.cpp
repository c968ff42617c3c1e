// KOLV.CFG: the five program options.
#include "case/options.h"
#include "core/errors.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must come first: write_file also enters the private folder, where read_options then finds the
  // relative name.
  kolv::fuzz::write_file("KOLV.CFG", data, size);
  try {
    kolv::read_options("KOLV.CFG");
  } catch (const kolv::FatalError&) {
  }
  return 0;
}
