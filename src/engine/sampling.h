#pragma once
// Sample sums of the flow: what a sample adds per molecule, the reset that starts a new
// sample, and the molecule-number history.
#include <cstdint>

namespace kolv {

struct EngineLevel;

// Allocates the cell, surface and pair sample sums for the cells, elements, surfaces and
// species of the case.
void allocate_sample_arrays(EngineLevel& s);
// Renews CELL_SAMPLED from CELL_SAMPLE (after a sample and after reading restart files),
// for every cell or for cells first..last.
void sum_cell_samples(EngineLevel& s);
void sum_cell_samples(EngineLevel& s, int32_t first, int32_t last);
void RESET_SAMPLE(EngineLevel& s);
// A sample of every molecule: sample_molecules over all, the sums of every cell, then
// close_sample.
void SAMPLE_FLOW(EngineLevel& s);
// Adds molecules first..last to the sums of their cells.
void sample_molecules(EngineLevel& s, int32_t first, int32_t last);
// Counts the sample once every molecule and cell is in, sets the time of the next sample
// and adds a point to the molecule-number history.
void close_sample(EngineLevel& s);

}  // namespace kolv
