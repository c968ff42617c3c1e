#include "results/output.h"

#include <functional>

#include "core/thread_pool.h"
#include "results/csv.h"
#include "results/results_state.h"
#include "results/properties.h"
#include "results/tecplot.h"
#include "results/vtk.h"

namespace kolv {

void output_results(ResultsLevel& s, std::vector<int32_t>& written) {
  s.count.OUTPUT_COUNT += 1;
  s.res.OUTPUT_SAMPLE_COUNT = s.count.SAMPLE_COUNT;
  make_surface_table(s);
  make_flow_table(s, written);
  // The Tecplot files when the output panel's switch asks for them; the ParaView and
  // CSV files at every output, so that every run leaves its results. The three writers
  // read the tables and fill buffers of their own: with several threads they run side
  // by side.
  const std::function<void()> writers[3] = {
      [&] {
        if (s.display.TECPLOT_OUTPUT == RESULT_FILES_ON) write_tecplot_files(s, written);
      },
      [&] { write_vtk_files(s); }, [&] { write_csv_files(s); }};
  if (s.team.pool) s.team.pool->run(3, [&](int32_t k) { writers[k](); });
  else
    for (const std::function<void()>& w : writers) w();
}

}  // namespace kolv
