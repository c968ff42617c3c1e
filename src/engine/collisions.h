#pragma once
// Intermolecular collisions: no-time-counter candidates per cell with its own time,
// partners from transient adaptive sub-cells, acceptance and scattering by the molecular
// model (collision_model.h), Larsen-Borgnakke rotational and quantised vibrational exchange.
#include <cstdint>

namespace kolv {

struct EngineLevel;

void COLLIDE_MOLECULES(EngineLevel& s);
// Vibrational collision number of mode v of species i colliding with species j, for a
// collision of translational energy ec (pair exponent omega_pq) and total energy `energy`.
float vib_collision_number(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float omega_pq, float ec, float energy);
// The table VIB_BOUND of the gas, and the bound it gives at `energy` (2 where it has none).
void set_vib_bounds(EngineLevel& s);
float vib_probability_bound(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float energy);
// Sub-cell index of active cell c; NS the divisions per direction, NSS = NS^2 when NS > 1.
void INDEX_SUBCELLS(EngineLevel& s, int32_t c, int32_t& NS, int32_t& NSS);
// A random fraction x distributed as x^a (1 - x)^b.
void SAMPLE_ENERGY_FRACTION(EngineLevel& s, float a, float b, float& x);

}  // namespace kolv
