#pragma once
// Intermolecular collisions: no-time-counter candidates per cell with its own time,
// partners from transient adaptive sub-cells, acceptance and scattering by the molecular
// model (collision_model.h), Larsen-Borgnakke rotational and quantised vibrational exchange.
#include <cstdint>

#include "core/array.h"
#include "core/random.h"

namespace kolv {

struct EngineLevel;

// What the collisions of a run of cells draw from and tally apart from the cells
// themselves: a random stream, a sub-cell index and the collision counts. The serial
// collisions use the program's generator, the engine's sub-cell index and its counters;
// each group of cells of a parallel step has its own.
struct CollisionWorker {
  RandomFraction& rf;
  Array2<int32_t>& IPS;
  Array2<int32_t>& ISCH;
  Array2<int32_t>& SUBCELL_RC;
  double& collisions;               // collisions, added to TOTAL_COLLISIONS
  Array2<double>& pair_collisions;  // collisions by species pair, added to PAIR_COLLISIONS
};
// The worker of the serial collisions.
CollisionWorker serial_worker(EngineLevel& s);

// Every due cell collided, in cell order, then the molecules a reaction created listed.
void COLLIDE_MOLECULES(EngineLevel& s);
// The due cells first..last collided by worker w; in a reacting gas only with the serial
// worker (a reaction changes the store).
void collide_cells(EngineLevel& s, CollisionWorker& w, int32_t first, int32_t last);
// Vibrational collision number of mode v of species i colliding with species j, for a
// collision of translational energy ec (pair exponent omega_pq) and total energy `energy`.
// The pair selections of cell c in an interval dt before the remainder of the previous
// one is added: the count of its molecules times their mean count (sampled, or the
// present count before a sample) times half the cell's largest product of cross-section
// and relative speed, dt and the number of real molecules per simulated one, over the
// cell's volume.
float pair_selections(const EngineLevel& s, int32_t c, float dt);

float vib_collision_number(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float omega_pq, float ec, float energy);
// The table VIB_BOUND of the gas, and the bound it gives at `energy` (2 where it has none).
void set_vib_bounds(EngineLevel& s);
float vib_probability_bound(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float energy);
// Sub-cell index of active cell c; NS the divisions per direction, NSS = NS^2 when NS > 1.
void INDEX_SUBCELLS(EngineLevel& s, int32_t c, int32_t& NS, int32_t& NSS);
// The same into the sub-cell index of worker w.
void index_subcells(const EngineLevel& s, CollisionWorker& w, int32_t c, int32_t& NS, int32_t& NSS);
// A random fraction x distributed as x^a (1 - x)^b.
void SAMPLE_ENERGY_FRACTION(RandomFraction& rf, float a, float b, float& x);

}  // namespace kolv
