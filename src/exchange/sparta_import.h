#pragma once
// The import of SPARTA's results of an exported deck into KOLV: the surface and grid
// dumps become KOLV's sample sums of the same case (each KOLV cell takes the flow of the
// SPARTA grid cell around its centroid, each surface element the tallies of its line), and
// KOLV's own property tables and result files are made from them as at an output.
#include <string>
#include <vector>

#include "results/results_state.h"

namespace kolv {

// One snapshot of a SPARTA dump: the column names and the rows.
struct SpartaDump {
  long step = 0;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  // The index of a column, a FatalError naming the file when there is none.
  size_t column(const std::string& name, const std::string& file) const;
};

// The last snapshot of a dump file (the one of the highest step); a file that is missing
// or holds no complete snapshot is a FatalError naming it and the line.
SpartaDump read_sparta_dump(const std::string& path);

// Sets the case up from out_dir/VESKD.DAT (with the options of case_dir's KOLV.CFG),
// fills the sample sums from the deck's dumps in out_dir and makes KOLV's tables and
// result files (VESKSU.TEC, VESKFF.TEC, VESKFF.vti, VESKSU.vtp, VESKSU.csv) in the current
// folder, as one output of a steady flow.
void import_sparta(ResultsLevel& s, const std::string& out_dir, const std::string& case_dir);

}  // namespace kolv
