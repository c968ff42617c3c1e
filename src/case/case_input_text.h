#pragma once
// KOLV.DAT as text: every value under its line of explanation, in the layout that
// read_case_input reads, all values in SI units.
#include <string>

#include "case/conversion.h"

namespace kolv {

std::string case_input_text(const CaseInput& in);

}  // namespace kolv
