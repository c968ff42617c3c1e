#pragma once
// The engine's control of the run at an output, from the flow table the output has just
// made: the cell time intervals and DTM, the clocks of the next output and sample, the
// finer step and the once-only increase of the molecules as the flow becomes steady, and
// the restarts of the sample.
#include <cstdint>
#include <vector>

namespace kolv {

struct State;

// New cell time intervals and DTM from the mean collision times of the cells whose
// written(c) is 1, the clocks advanced, the molecule-number control (not in a run driven
// by text prompts), and the drift test, which starts the sample again when the molecule
// number has moved too far since the sample began.
void control_run(State& s, const std::vector<int32_t>& written);

// At the end of the output, after the displays: the sample starts again unless the
// sampling is steady and the flow has become steady.
void restart_unsteady_sample(State& s);

}  // namespace kolv
