#pragma once
// Chemical reactions offered every accepted collision of a reacting gas: the
// total-collision-energy probabilities of the pair's reactions, the choice of one, and
// the change of the molecules (exchange, dissociation with a new molecule,
// recombination with a third body). The energy, including the energy of reaction, goes
// back to the collision, which redistributes it and scatters the pair.
#include <cstdint>

namespace kolv {

struct EngineLevel;

// Largest number of reactions one species pair may have (room of the working lists).
constexpr int32_t PAIR_REACTION_ROOM = 64;

// F = 1 when a reaction took place, else 0. c the cell; m1, m2 the colliding molecules
// (m2 becomes the third body after a recombination); p, q their species; cr2, cr the
// squared and plain relative speed; vcm the pair's centre-of-mass velocity; f1 = mr/m(q),
// f2 = mr/m(p). After a reaction m2, p, q, cr2, cr, f1 and f2 describe the pair that the
// collision goes on with, its relative speed carrying the whole energy. Each reaction
// that takes place adds one to REACTION_TALLY.
void TRY_REACTION(EngineLevel& s, int32_t& F, int32_t c, int32_t m1, int32_t& m2, int32_t& p, int32_t& q,
                  float& cr2, float& cr, const float vcm[3], float& f1, float& f2);

}  // namespace kolv
