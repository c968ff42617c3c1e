// KOLV.DAT and the conversion's decisions, up to the text of VESKD.DAT.
#include "case/conversion.h"
#include "core/errors.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kolv::fuzz::write_file("KOLV.DAT", data, size);
  try {
    kolv::CaseLevel s;
    kolv::convert_case_data(s, "KOLV.DAT", "VESKD.DAT");
  } catch (const kolv::FatalError&) {
  }
  return 0;
}
