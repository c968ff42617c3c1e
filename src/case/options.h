#pragma once
// The program options kept in KOLV.CFG: unit system, the three stream percentages and
// the surface cell height reduction factor.
#include <string>

#include "case/case_state.h"

namespace kolv {

constexpr const char* OPTIONS_FILE = "KOLV.CFG";

// Reads the five options. A value that is no number, out of its range (unit system 1
// to 3, percentages 0 to 100 totalling 100, reduction factor 1 to 20) or followed by
// more values is a FatalError naming the file, line, item and value.
Options read_options(const std::string& path);
// Writes the five options as one record through a temporary file; false when that fails.
bool write_options(const Options& opt, const std::string& path);
// Reads KOLV.CFG. A missing file gets the standard values (the file is written by
// keep_options once a run is set up, so that a run refused at its checks leaves the
// folder as it was). An unreadable file is never lost: it is
// renamed to KOLV.CFG.BAD and a new file with the standard values takes its place; the
// text returned then says what was wrong and what was done ("" when all went well).
std::string load_options(Options& opt, const std::string& path);
// Writes the options to a KOLV.CFG that is missing (one that cannot be created is no
// error).
void keep_options(const Options& opt, const std::string& path);

bool options_are_standard(const Options& opt);
// A reduction factor above 20 or below 1 becomes 20.
int clamp_reduction_factor(int factor);
// The percentages are valid when their sum differs from 100 by less than 0.001.
bool percentages_valid(float oxygen, float nitrogen, float atomic_oxygen);

}  // namespace kolv
