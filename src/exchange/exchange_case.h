#pragma once
// A case set up for the exchange with SPARTA exactly as `kolv run` sets up a new run:
// the same conversion of KOLV.DAT (or the VESKD.DAT of the case as it stands), the same
// geometry, flow initialisation (stream values, time step, the initial molecules) and
// property tables. Nothing is written into the case folder.
#include <string>

#include "results/results_state.h"

namespace kolv {

// Reads the case of folder `case_dir` (its KOLV.CFG, or the standard options when it has
// none) into s: from its KOLV.DAT through the conversion when `general_data` is empty,
// else from that general case data file as it stands (the case folder's own VESKD.DAT,
// or the one an export wrote). Returns the text of the general case data that was read.
std::string read_exchange_case(ResultsLevel& s, const std::string& case_dir, const std::string& general_data);

// The rest of the set-up of a case read so: geometry, flow initialisation, tables.
void set_up_exchange_flow(ResultsLevel& s);

}  // namespace kolv
