#pragma once
// The changes a continued run offers at the terminal when it was saved in text mode
// (GUI_MODE 0): a new sample, a new number of moves per mean collision time, and new
// density and molecule-number factors.
#include <iosfwd>

#include "run/state.h"

namespace kolv {

void text_prompt_changes(State& s, std::istream& in, std::ostream& out);

}  // namespace kolv
