#pragma once
// Intermolecular collisions: no-time-counter candidates per cell with its own time,
// partners from transient adaptive sub-cells, variable-hard-sphere acceptance,
// Larsen-Borgnakke rotational and quantised vibrational exchange, isotropic scattering.
#include <cstdint>

namespace kolv {

struct State;

void COLLIDE_MOLECULES(State& s);
// Sub-cell index of active cell c; NS the divisions per direction, NSS = NS^2 when NS > 1.
void INDEX_SUBCELLS(State& s, int32_t c, int32_t& NS, int32_t& NSS);
// A random fraction x distributed as x^a (1 - x)^b.
void SAMPLE_ENERGY_FRACTION(State& s, float a, float b, float& x);

}  // namespace kolv
