#pragma once
// The results of an output: the flow and surface property tables from the sample as it
// stands, then the result files.
#include <cstdint>
#include <vector>

namespace kolv {

struct ResultsLevel;

// Counts the output, makes the surface and flow tables, and the ParaView and CSV files
// and, when the output panel's switch asks for them, the Tecplot files, which are then
// written on a thread of their own while the run goes on (finish_output_writes).
// written(c) becomes the flag of active cell c: 1 when the flowfield file holds it.
void output_results(ResultsLevel& s, std::vector<int32_t>& written);

// Waits until the result files and the restart set of the latest output are written; a
// FatalError naming what could not be. Called before the run's times are taken, before
// the program ends and before the files are read.
void finish_output_writes(ResultsLevel& s);

}  // namespace kolv
