#include "results/output.h"

#include <exception>
#include <functional>
#include <utility>

#include "core/errors.h"
#include "core/thread_pool.h"
#include "results/csv.h"
#include "results/output_files.h"
#include "results/properties.h"
#include "results/restart.h"
#include "results/results_state.h"
#include "results/tecplot.h"
#include "results/vtk.h"

namespace kolv {

namespace {

// Waits for the result files of the previous output; a FatalError naming the file that
// could not be written.
void finish_result_files(ResultsLevel& s) {
  const std::string failure = s.res.RESULT_WRITES.finish();
  if (!failure.empty()) throw FatalError(failure);
}

}  // namespace

void output_results(ResultsLevel& s, std::vector<int32_t>& written) {
  finish_result_files(s);
  s.count.OUTPUT_COUNT += 1;
  s.res.OUTPUT_SAMPLE_COUNT = s.count.SAMPLE_COUNT;
  make_surface_table(s);
  make_flow_table(s, written);
  // The Tecplot files when the output panel's switch asks for them; the ParaView and
  // CSV files at every output, so that every run leaves its results. The three writers
  // read the tables and fill buffers of their own: with several threads they run side
  // by side. The files are then written on a thread of their own while the run goes on.
  OutputFiles files[3];
  const std::function<void()> writers[3] = {
      [&] {
        if (s.display.TECPLOT_OUTPUT == RESULT_FILES_ON) write_tecplot_files(s, written, files[0]);
      },
      [&] { write_vtk_files(s, files[1]); }, [&] { write_csv_files(s, files[2]); }};
  if (s.team.pool) s.team.pool->run(3, [&](int32_t k) { writers[k](); });
  else
    for (const std::function<void()>& w : writers) w();
  for (int k = 1; k < 3; ++k)
    for (OutputFile& f : files[k]) files[0].push_back(std::move(f));
  s.res.RESULT_WRITES.start([all = std::move(files[0])] {
    try {
      write_output_files(all);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  });
}

void finish_output_writes(ResultsLevel& s) {
  finish_result_files(s);
  finish_restart_write(s);
}

}  // namespace kolv
