#pragma once
// The engine's time step on several threads: the collisions and the sample of each group
// of contiguous cells by a thread of its own, reproducible for a given number of threads.
#include <cstdint>

namespace kolv {

struct EngineLevel;

// The largest number of threads a run may ask for.
constexpr int32_t MAX_THREADS = 256;

// Sets the number of threads of the time step (1: the serial engine) and starts them.
void set_threads(EngineLevel& s, int32_t threads);

// Splits the active cells into the team's groups of contiguous cells holding about equal
// numbers of molecules, from the molecule counts of the cell index.
void partition_cells(EngineLevel& s);

// The moves: those that change only their own molecule by ranges of slots on the team's
// threads, the cell changes by groups of cells, then serially the changes of weight and
// the other moves in slot order (see parallel_step.cpp).
void move_in_groups(EngineLevel& s);

// The collisions of every due cell, group by group on the team's threads, each group
// drawing from its own stream seeded from the program's generator; the counts added in
// group order. A reacting gas is collided serially.
void collide_in_groups(EngineLevel& s);

// A sample of the flow after the renumbering in cell order, each group sampling its own
// range of molecules.
void sample_in_groups(EngineLevel& s);

}  // namespace kolv
