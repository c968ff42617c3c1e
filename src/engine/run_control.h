#pragma once
// The engine's control of the run at an output, from the mean collision times of the
// cells that the output has just measured: the cell time intervals and DTM, the clocks of the next output and sample, the
// finer step and the once-only increase of the molecules as the flow becomes steady, and
// the restarts of the sample.
#include <cstdint>
#include <vector>

namespace kolv {

struct EngineLevel;

// New cell time intervals and DTM from collision_time(c), the mean collision time of
// active cell c (0 where none was measured), the clocks advanced, the molecule-number control (not in a run driven
// by text prompts), and the drift test, which starts the sample again when the molecule
// number has moved too far since the sample began.
void control_run(EngineLevel& s, const std::vector<float>& collision_time);

// At the end of the output, after the displays: the sample starts again unless the
// sampling is steady and the flow has become steady.
void restart_unsteady_sample(EngineLevel& s);

}  // namespace kolv
