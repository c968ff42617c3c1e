#pragma once
// Reflection of a molecule at a surface element: diffuse at the wall temperature, diffuse
// with zero heat transfer, or specular, on resting or moving walls, with the surface sums.
#include <cstdint>

namespace kolv {

struct EngineLevel;

// Molecule m, placed at the hit point, strikes element e in plane flow.
void REFLECT_PLANE(EngineLevel& s, int32_t m, int32_t e);
// The same in axially symmetric flow: hit point (x, y, z), its radius r, weight W; the
// velocity is left in the meridional plane through the hit point.
void REFLECT_AXI(EngineLevel& s, int32_t m, int32_t e, float x, float y, float z, float r, float W);

}  // namespace kolv
