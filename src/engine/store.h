#pragma once
// The molecule store: parallel molecule arrays, the cell index kept up to date as
// molecules change cell ("continuous indexing"), growth through scratch files, removal,
// duplication, scaling of the population and the radial-weighting clone/remove step.
#include <cstdint>

#include "engine/engine_state.h"

namespace kolv {

// Slots reserved for a cell holding `count` molecules, `base` = MNM / CELL_COUNT: the
// layout rule of the index, never below one slot.
int32_t cell_allotment(int32_t base, int32_t count);
// Cell count of the index (the number of active cells).
int32_t index_cell_count(const EngineLevel& s);
// Allocates the molecule arrays with MNM slots and CELL_XREF with XREF_SIZE entries
// (MAX_VIB_MODES levels per molecule), all zero; failure gives the named message.
void allocate_molecule_arrays(EngineLevel& s, int32_t max_vib_modes, const char* container);

void INDEX_ALL_MOLECULES(EngineLevel& s);
void DROP_FROM_CELL(EngineLevel& s, int32_t c, int32_t m);
void ADD_TO_CELL(EngineLevel& s, int32_t c, int32_t m);
// Appends molecule m to the block of cell c when the block has room; false, having changed
// nothing, when it is full (ADD_TO_CELL grows it). Touches only cell c and molecule m.
bool add_within_block(EngineLevel& s, int32_t c, int32_t m);
void REMOVE_MOLECULE(EngineLevel& s, int32_t& m, int32_t c);
void DUPLICATE_MOLECULE(EngineLevel& s, int32_t m, int32_t c);
void EXTEND_MNM(EngineLevel& s, float f);
void SCALE_MOLECULE_NUMBER(EngineLevel& s, float f);

// The number of molecules a molecule becomes when its weight changes from wa to wb: the
// whole part of wa / wb, plus one with the probability of its fraction. The ratio is close
// to 1 on either side, so the first whole unit is taken without a branch (r - 0 is r
// exactly), and the draw adds its unit without one.
inline int32_t weight_ratio_copies(RandomFraction& rf, float wa, float wb) {
  float r = wa / wb;
  const bool above = r > 1.0f;
  int32_t n = above;
  r -= static_cast<float>(above);
  while (r > 1.0f) {
    n += 1;
    r -= 1.0f;
  }
  return n + (rf() < r);
}
// Removes molecule m of cell c when n is 0 (status -1), else adds n - 1 copies of it.
void make_copies(EngineLevel& s, int32_t& m, int32_t c, int32_t n, int32_t& status);
// status: -1 when the molecule was removed, else 0. The common outcome, one molecule
// staying one, takes no call.
inline void APPLY_WEIGHT_RATIO(EngineLevel& s, int32_t& m, int32_t c, float wa, float wb, int32_t& status) {
  const int32_t n = weight_ratio_copies(s.rf, wa, wb);
  status = 0;
  if (n != 1) make_copies(s, m, c, n, status);
}
void DELAY_EXCHANGE(EngineLevel& s, int32_t m);

// Re-indexes all molecules from their cell fields when a listed molecule lies in another
// cell than the one that lists it (or the index does not list every molecule once); then
// renumbers the molecules in the order of the index (cell after cell, each cell's
// molecules in their listed order), so that the molecules of a cell lie together in
// memory for the moves, collisions and sampling that follow. Each listed molecule keeps
// its slot in CELL_XREF. With several threads the team's groups of cells (partitioned
// anew) are renumbered each by a thread of its own, with the same outcome.
void CHECK_CELL_INDEX(EngineLevel& s);

// Room for one more molecule: grows the store by 10 % when it is full.
void make_room(EngineLevel& s);

}  // namespace kolv
