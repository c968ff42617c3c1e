#include "engine/reactions.h"

#include "control/errors.h"
#include "control/state.h"

namespace kolv {

// Hook for the reaction model; reached only in a gas with reactions.
void TRY_REACTION(State&, int32_t& F, int32_t, int32_t, int32_t&, int32_t&, int32_t&, float&, float&,
                  const float[3], float&, float&) {
  F = 0;
  throw FatalError("chemical reactions are not yet available");
}

}  // namespace kolv
