#pragma once
// Molecule moves with molecule- and cell-dependent time steps: sub-moves of at most one
// grid cell, surface hits, planes of symmetry, exits and cell changes, plane and axially
// symmetric, with radial weighting after every axially symmetric sub-move.
#include <cstdint>
#include <vector>

#include "engine/engine_state.h"

namespace kolv {

void MOVE_MOLECULES(EngineLevel& s);

// The moves in two phases, for the threaded time step. First, apart for each range of
// slots (the molecules of group `own` of the team's groups of cells): every due molecule
// whose move is the common one (no surface, side or cell-width limit near, and any other
// move that meets nothing on its way) moved, its cell field set to its new cell, in
// axially symmetric flow the number of molecules it becomes by its change of weight
// drawn from the range's stream, a move from a far cell straight out of the flow listed
// for removal, and the others listed. A cell change between two cells
// of the group is brought into the index at once, while the molecule is in the cache;
// the others are listed. Then the index is brought up to the listed changes (by the
// threaded step), and, serially: the changes of weight and the removals made
// (`emptied`: the slots the removals filled anew), and the listed molecules moved by the
// general moves in slot order. (FarMoves, in engine_state.h, holds what the first phase of a range leaves.)
void move_far_in_range(EngineLevel& s, int32_t first, int32_t last, int32_t own, FarMoves& out);
void finish_moves(EngineLevel& s, const std::vector<FarMoves>& parts, std::vector<int32_t>& emptied);
// One sub-move of molecule m in active cell c with DT still to move; see the moves.
void MOVE_PLANE(EngineLevel& s, int32_t& m, int32_t& c, float& DT);
void MOVE_AXI(EngineLevel& s, int32_t& m, int32_t& c, float& DT);
// Where a sub-move crosses a surface element: at the fraction t of the sub-move, which is
// stretched by 1 % (t < 1.01).
struct ElementCrossing {
  bool crosses = false;
  float t = 0.0f;
};
// The crossing of element e by the sub-move (x0, y0) + t (dx, dy).
ElementCrossing ELEMENT_CROSSING(const EngineLevel& s, int32_t e, float x0, float y0, float dx, float dy);
// The same for the 3-D sub-move (x0, r0, 0) + t (dx, dy, dz) and the surface of
// revolution of element e; (xc, yc, zc) the crossing point and rc its radius.
ElementCrossing ELEMENT_CROSSING_AXI(const EngineLevel& s, int32_t e, float x0, float r0, float dx, float dy, float dz,
                                     float& xc, float& yc, float& zc, float& rc);

// What a sub-move ending outside the working section meets at its sides.
enum class SideOutcome {
  None,      // no side
  Symmetry,  // a plane of symmetry first, at `fraction` of the sub-move
  Exit,      // a side through which the molecule leaves the flow
};
struct SideReach {
  SideOutcome outcome = SideOutcome::None;
  // The fraction of the sub-move at the plane of symmetry reached first; a plane reached
  // only at 1.1 of the sub-move or later is not counted.
  float fraction = 1.1f;
  int32_t side = 0;  // that plane's side, in axially symmetric flow
};
// The sides reached by the sub-move of molecule m ending at (x1, y1) after (dx, dy); at a
// plane of symmetry the end coordinate is put on the plane and the normal velocity reversed.
SideReach SIDE_CHECK(EngineLevel& s, int32_t m, float& x1, float dx, float& y1, float dy);
// The same in axially symmetric flow (end radius r1, start radius r0, duration DT); changes
// nothing.
SideReach SIDE_CHECK_AXI(EngineLevel& s, int32_t m, float x1, float dx, float r1, float r0, float DT);

}  // namespace kolv
