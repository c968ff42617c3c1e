// VESKD.DAT, the gas model it names and the summary VESKD.TXT.
#include "case/case_data.h"
#include "core/errors.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kolv::fuzz::write_file("VESKD.DAT", data, size);
  try {
    kolv::CaseLevel s;
    kolv::read_case_data(s, "VESKD.DAT", "VESKD.TXT");
  } catch (const kolv::FatalError&) {
  }
  return 0;
}
