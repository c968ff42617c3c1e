#pragma once
// The molecule number history display: the number of simulated molecules against flow
// time over the last 200 samples (the ring HISTORY), with the time span, the smallest
// and largest counts, and a double arrow one standard deviation of the count long. It
// tells whether the flow has become, and stays, steady.
#include "results/results_state.h"
#include "ui/toolkit/canvas.h"

namespace kolv {

void history_display(const ResultsLevel& s, Canvas& cv);

}  // namespace kolv
