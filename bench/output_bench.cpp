// The cost of the VTK files against the output interval they belong to, on the default
// example (examples/cylinder) from its tenth output on:
//   BuildLattice    the flowfield lattice, built once per case
//   WriteVtkFiles   VESKFF.vti and VESKSU.vtp of one output
//   OutputInterval  the time steps of one output interval and its output step (Tecplot
//                   and VTK files included)
// Build with -DKOLV_BENCH=ON and run from the repository root:
//   build/output_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "case/case_data.h"
#include "case/conversion.h"
#include "run/state.h"
#include "engine/initialisation.h"
#include "engine/run_control.h"
#include "engine/time_step.h"
#include "geometry/cell_structure.h"
#include "results/output.h"
#include "results/vtk.h"

namespace {

using namespace kolv;

// One output interval: the time steps up to the output, and the output as a run without
// displays makes it (results, run control, sample restart).
void output_interval(State& s) {
  for (;;) {
    s.clock.FLOW_TIME += s.clock.DTM;
    if (advance_molecules(s) && s.clock.FLOW_TIME > s.clock.NEXT_OUTPUT_TIME) break;
  }
  std::vector<int32_t> written;
  output_results(s, written);
  control_run(s, written);
  restart_unsteady_sample(s);
}

// The default example at its tenth output, working in a scratch folder.
State& example() {
  static std::unique_ptr<State> s;
  if (s) return *s;
  s = std::make_unique<State>();
  const std::string examples = std::filesystem::current_path().string() + "/examples";
  const std::string dir = (std::filesystem::temp_directory_path() / "kolv_output_bench").string();
  std::filesystem::create_directories(dir);
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir);
  convert_case_data(*s, examples + "/cylinder/KOLV.DAT", "VESKD.DAT");
  read_case_data(*s, "VESKD.DAT", "VESKD.TXT");
  set_up_geometry(*s);
  INITIALISE_FLOW(*s);
  for (int k = 0; k < 10; ++k) output_interval(*s);
  return *s;
}

void BM_BuildLattice(benchmark::State& bs) {
  State& s = example();
  FlowLattice l;
  for (auto _ : bs) build_flow_lattice(s, l);
  bs.counters["points"] = static_cast<double>(l.cell.size());
}

void BM_WriteVtkFiles(benchmark::State& bs) {
  State& s = example();
  for (auto _ : bs) write_vtk_files(s);
}

void BM_OutputInterval(benchmark::State& bs) {
  State& s = example();
  for (auto _ : bs) output_interval(s);
}

BENCHMARK(BM_BuildLattice)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_WriteVtkFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OutputInterval)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
