#pragma once
// The export of a case to SPARTA (Sandia's DSMC program, run with MPI on many
// processors): an input deck in.kolv with the surfaces data.kolv, the gas files
// kolv.species, kolv.vss and kolv.tce, the general case data VESKD.DAT it was made
// from (which the import sets the case up from again) and README.txt.
#include <string>
#include <utility>
#include <vector>

#include "results/results_state.h"

namespace kolv {

// The run of the deck, from KOLV's own set-up: SPARTA's one time step, its number of
// simulated molecules per real one, the transient and the sampling.
struct SpartaPlan {
  double dt = 0;           // s: KOLV's time step at set-up, the smallest cell time step
  double fnum = 0;         // real molecules per simulated molecule, as KOLV ends with
  long transient = 0;      // steps before the sampling: KOLV's steady-flow estimate
  long every = 1;          // steps between flow samples: KOLV's sample interval
  long samples = 0;        // flow samples (the surfaces are sampled at every step)
  double molecules = 0;    // simulated molecules to expect in the steady flow
};
SpartaPlan sparta_plan(const ResultsLevel& s);

// What in the case data SPARTA cannot represent, "" when it can all be exported: each
// message names the feature.
std::string sparta_refusal(const ResultsLevel& s);

// The files of the deck, name and text, for a case set up from the general case data
// `general_data` that passed sparta_refusal.
std::vector<std::pair<std::string, std::string>> sparta_deck(const ResultsLevel& s, const std::string& general_data);

// The species of the deck, in KOLV's order: SPARTA's names for them.
std::vector<std::string> sparta_species(const ResultsLevel& s);

// The names of the files the import reads, written by the deck's dumps.
constexpr const char* SPARTA_SURFACE_DUMP = "surf.kolv";
constexpr const char* SPARTA_GRID_DUMP = "grid.kolv";

// `kolv export-sparta`: sets the case of case_dir up as `kolv run` does (from its KOLV.DAT,
// or with use_general_data from its VESKD.DAT) and writes the deck into out_dir; a case
// SPARTA cannot represent is a FatalError naming the feature, and nothing is written.
// Returns the text of out_dir/README.txt.
std::string export_sparta(const std::string& case_dir, const std::string& out_dir, bool use_general_data);

}  // namespace kolv
