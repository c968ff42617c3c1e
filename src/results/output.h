#pragma once
// The results of an output: the flow and surface property tables from the sample as it
// stands, then the result files.
#include <cstdint>
#include <vector>

namespace kolv {

struct ResultsLevel;

// Counts the output, makes the surface and flow tables, writes the ParaView and CSV
// files and, when the output panel's switch asks for them, the Tecplot files. written(c) becomes the flag of active cell c: 1
// when the flowfield file holds it.
void output_results(ResultsLevel& s, std::vector<int32_t>& written);

}  // namespace kolv
