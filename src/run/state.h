#pragma once
// The whole state of the one case of an execution, assembled from the records of the
// layers (case, geometry, engine, results), each declared in its layer's folder and
// filled by that layer's set-up, and what only the run cycle needs. Routines are free
// functions taking the record of their own layer by reference, so a routine cannot
// write the record of a layer above its own.
#include <cstdint>

#include "results/results_state.h"

namespace kolv {

struct State : ResultsLevel {
  int32_t RUN_TYPE = 5;  // the Run Type dialog's choice; not saved
};

}  // namespace kolv
