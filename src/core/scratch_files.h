#pragma once
// The scratch files through which the molecule store moves its molecules while it
// grows. They live only during the growth; every way out of the program that can
// removes them, the second interrupt signal included.

namespace kolv {

constexpr const char* SCRATCH_MOLECULES = "EXTMOLS.SCR";
constexpr const char* SCRATCH_INDEX = "EXTMOLI.SCR";

// Removes both scratch files of the current folder (safe inside a signal handler).
void remove_scratch_files();

}  // namespace kolv
