#pragma once
// The data entry wizard: a fixed sequence of dialogs that defines a new case, or
// modifies the case of KOLV.DAT, drawing the working section and the surfaces on the
// main window as they are entered. The answers are collected for a whole pass and
// KOLV.DAT is replaced (through a temporary file) only when the pass is complete, so a
// wizard abandoned at any step leaves the previous KOLV.DAT as it was.
#include "results/results_state.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

// Rough properties of a stream of the options' gas composition, shown while the stream
// is entered: mean free path (m; 1.E20 when the density or temperature is too small to
// tell), Mach number (0 below 1 K) and Reynolds number per metre.
struct StreamEstimates {
  float mean_free_path = 0;
  float mach = 0;
  float reynolds_per_metre = 0;
};
StreamEstimates stream_estimates(const Options& opt, float density, float temperature, float u, float v);

// Runs the wizard in the current folder with the options' entry units, the dialogs at
// s.display.DIALOG_X, DIALOG_Y, until the user proceeds from "The Data Set is Complete".
// In modify mode KOLV.DAT is first copied to KOLV.OLD, whose values preset the dialogs.
void DATA_WIZARD(ResultsLevel& s, Toolkit& ui);

}  // namespace kolv
