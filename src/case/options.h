#pragma once
// The program options kept in KOLV.CFG: unit system, the three stream percentages and
// the surface cell height reduction factor.
#include <string>

#include "core/state.h"

namespace kolv {

constexpr const char* OPTIONS_FILE = "KOLV.CFG";

// Reads the five options; false (options untouched) when the file is missing or unreadable.
bool read_options(Options& opt, const std::string& path);
// Writes the five options as one record through a temporary file; false when that fails.
bool write_options(const Options& opt, const std::string& path);
// Reads KOLV.CFG, or sets the standard values and writes a new file when it is missing
// or unreadable (a file that cannot be created is no error).
void load_options(Options& opt, const std::string& path);

bool options_are_standard(const Options& opt);
// A reduction factor above 20 or below 1 becomes 20.
int clamp_reduction_factor(int factor);
// The percentages are valid when their sum differs from 100 by less than 0.001.
bool percentages_valid(float oxygen, float nitrogen, float atomic_oxygen);

}  // namespace kolv
