#pragma once
// The whole state of the one case of an execution, assembled from the records of the
// layers (case, geometry, engine, results), each declared in its layer's folder and
// filled by that layer's set-up, and what only the run cycle needs. Routines are free
// functions taking the record of their own layer by reference, so a routine cannot
// write the record of a layer above its own.
#include <cstdint>

#include "results/results_state.h"

namespace kolv {

// The choices of the Run Type dialog, in the order of its radio buttons.
enum class RunType : int32_t {
  Ask = 0,             // none chosen yet: the Run Type dialog asks
  Continue = 1,        // continue the current run from its restart files
  NewSample = 2,       // continue from the restart files with a new sample
  NewRun = 3,          // a new run from KOLV.DAT
  NewData = 4,         // set new or modified data with the data entry wizard, then a new run
  ProgramOptions = 5,  // reset the program options (then a new run or new data)
  Information = 6,     // read about the program
};

// A run type that continues from the restart files.
inline bool continues(RunType t) { return t == RunType::Continue || t == RunType::NewSample; }

struct State : ResultsLevel {
  RunType RUN_TYPE = RunType::ProgramOptions;  // the Run Type dialog's choice; not saved
};

}  // namespace kolv
