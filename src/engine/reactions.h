#pragma once
// Chemical reactions offered every accepted collision of a reacting gas.
#include <cstdint>

namespace kolv {

struct State;

// F = 1 when a reaction took place. m2, p, q, cr2, cr, f1 and f2 may change (see the
// collision routine). Reacting gases are not yet supported: the call stops the run.
void TRY_REACTION(State& s, int32_t& F, int32_t c, int32_t m1, int32_t& m2, int32_t& p, int32_t& q,
                  float& cr2, float& cr, const float vcm[3], float& f1, float& f2);

}  // namespace kolv
