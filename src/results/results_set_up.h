#pragma once
#include "results/results_state.h"

namespace kolv {

// The results of a new run, after the flow initialisation: the flowfield and surface
// property tables, sized for the cells, species and surface elements, and the display
// choices a new run starts with.
void START_RESULTS(ResultsLevel& s);

}  // namespace kolv
