#pragma once
// The engine's time step on several threads: the collisions and the sample of each group
// of contiguous cells by a thread of its own, reproducible for a given number of threads.
#include <cstdint>
#include <vector>

namespace kolv {

struct EngineLevel;

// The largest number of threads a run may ask for.
constexpr int32_t MAX_THREADS = 256;

// Sets the number of threads of the time step (1: the serial engine) and starts them.
void set_threads(EngineLevel& s, int32_t threads);

// Splits the active cells 1 .. CELL_COUNT into runs of contiguous cells by their weight
// (weight[c] >= 0), run j beginning at the first cell with at least bounds[j] of the
// total weight before it (bounds: runs + 1 fractions rising from 0 to 1): run j holds
// cells first_cell[j] .. first_cell[j + 1] - 1, and the molecules listed in them, counted
// in cell order, are first_molecule[j] .. first_molecule[j + 1] - 1 (both resized to
// runs + 1).
void split_cells(const EngineLevel& s, const std::vector<float>& weight, const std::vector<double>& bounds,
                 std::vector<int32_t>& first_cell, std::vector<int32_t>& first_molecule);
// The same into `runs` runs of about equal molecule counts in the cell index.
void split_by_molecules(EngineLevel& s, int32_t runs, std::vector<int32_t>& first_cell,
                        std::vector<int32_t>& first_molecule);

// The partition of a step: the team's groups of cells by the work each cell brings to a
// step (the listing of its molecules, and its chance of being due times its molecules'
// moves and sub-cell entries, more along a surface, and its pair selections), in the
// shares the thread team's dealing asks for; the moves take each group's molecules as a
// range of slots.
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
