#pragma once
// Sample sums of the flow: what a sample adds per molecule, the reset that starts a new
// sample, and the molecule-number history.
namespace kolv {

struct EngineLevel;

// Allocates the cell, surface and pair sample sums for the cells, elements, surfaces and
// species of the case.
void allocate_sample_arrays(EngineLevel& s);
// Renews CELL_SAMPLED from CELL_SAMPLE (after a sample and after reading restart files).
void sum_cell_samples(EngineLevel& s);
void RESET_SAMPLE(EngineLevel& s);
void SAMPLE_FLOW(EngineLevel& s);

}  // namespace kolv
