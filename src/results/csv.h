#pragma once
// The surface table of an output as comma-separated values for pandas, spreadsheets and
// Python's csv module: VESKSU.csv (AS####.csv under unsteady sampling), one header line of
// names with units, then one row per surface element: surface number, element number
// within the surface, the middle of the element (x, y), its unit normal out of the body,
// its length, and the columns of VESKSU.TEC under their long names, undefined values as
// "nan".
#include "results/output_files.h"

namespace kolv {

struct ResultsLevel;

// Makes the file of the current output, appended to `out`.
void write_csv_files(const ResultsLevel& s, OutputFiles& out);

}  // namespace kolv
