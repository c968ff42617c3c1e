#include "results/output.h"

#include "results/csv.h"
#include "results/results_state.h"
#include "results/properties.h"
#include "results/tecplot.h"
#include "results/vtk.h"

namespace kolv {

namespace {

// Every writer of the result files, each from the tables of the output.
void write_result_files(ResultsLevel& s, const std::vector<int32_t>& written) {
  write_tecplot_files(s, written);
  write_vtk_files(s);
  write_csv_files(s);
}

}  // namespace

void output_results(ResultsLevel& s, std::vector<int32_t>& written) {
  s.count.OUTPUT_COUNT += 1;
  s.res.OUTPUT_SAMPLE_COUNT = s.count.SAMPLE_COUNT;
  make_surface_table(s);
  make_flow_table(s, written);
  if (s.display.TECPLOT_OUTPUT == RESULT_FILES_ON) write_result_files(s, written);  // switched on the output panel
}

}  // namespace kolv
