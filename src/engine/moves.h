#pragma once
// Molecule moves with molecule- and cell-dependent time steps: sub-moves of at most one
// grid cell, surface hits, planes of symmetry, exits and cell changes, plane and axially
// symmetric, with radial weighting after every axially symmetric sub-move.
#include <cstdint>

namespace kolv {

struct EngineLevel;

void MOVE_MOLECULES(EngineLevel& s);
// One sub-move of molecule m in active cell c with DT still to move; see the moves.
void MOVE_PLANE(EngineLevel& s, int32_t& m, int32_t& c, float& DT);
void MOVE_AXI(EngineLevel& s, int32_t& m, int32_t& c, float& DT);
// t = fraction of the sub-move (x0, y0) + t (dx, dy) at which it crosses element e, or 1.2.
void ELEMENT_CROSSING(const EngineLevel& s, int32_t e, float x0, float y0, float dx, float dy, float& t);
// The same for the 3-D sub-move (x0, r0, 0) + t (dx, dy, dz) and the surface of
// revolution of element e; (xc, yc, zc) the crossing point and rc its radius.
void ELEMENT_CROSSING_AXI(const EngineLevel& s, int32_t e, float x0, float r0, float dx, float dy, float dz,
                          float& xc, float& yc, float& zc, float& rc, float& t);
// f = 1.1 no side reached, (0, 1] fraction at a plane of symmetry (end coordinate and
// normal velocity changed), -1 the molecule leaves the flow.
void SIDE_CHECK(EngineLevel& s, int32_t m, float& x1, float dx, float& y1, float dy, float& f);
// The same in axially symmetric flow; changes nothing but reports the side of the plane
// of symmetry reached first.
void SIDE_CHECK_AXI(EngineLevel& s, int32_t m, float x1, float dx, float r1, float r0, float DT, float& f,
                    int32_t& side);

}  // namespace kolv
