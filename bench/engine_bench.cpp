// Molecule moves and collisions per CPU second of the time loop (set-up excluded) on
//   (a) the default example case (examples/cylinder, 10 megabytes, about 76000 molecules),
//   (b) the same with 100 megabytes (about ten times the molecules, far beyond the caches),
//   (c) its axially symmetric, radially weighted variant (flow-type line set to 1), and
//   (d) a closed box of air at rest (four planes of symmetry, no surfaces, 300000 molecules).
// The rates of `kolv run` on these cases, as a user measures them: bench/speed.sh.
// Build with -DKOLV_BENCH=ON and run from the repository root:
//   build/engine_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <memory>

#include "case/gas_models.h"
#include "run/state.h"
#include "core/textio.h"
#include "engine/collisions.h"
#include "engine/entry.h"
#include "engine/initialisation.h"
#include "engine/moves.h"
#include "engine/sampling.h"
#include "engine/store.h"
#include "engine/time_step.h"
#include "geometry/cell_structure.h"
#include "example_case.h"

namespace {

using namespace kolv;

std::unique_ptr<State> closed_box_of_air() {
  auto s = std::make_unique<State>();
  CaseParams& p = s->cas;
  p.XMIN = 0.0f, p.XMAX = 0.1f, p.YMIN = 0.0f, p.YMAX = 0.1f;
  p.X_DIVISIONS = p.Y_DIVISIONS = 100;
  for (int k = 1; k <= 4; ++k) s->sw.SIDE_TYPE[k] = SideType::Symmetry;
  s->geom.NDISP.allocate({4, 100});
  TextWriter summary;
  LOAD_GAS_MODEL(*s, 1, summary);
  FINISH_GAS_MODEL(*s);
  set_up_geometry(*s);
  p.STREAM_DENSITY = 1.0e21f, p.STREAM_TEMPERATURE = 300.0f;
  p.FNUM = 1.0e21f * 0.01f / 300000.0f;
  p.MNM = 400000;
  p.REFERENCE_TIME = 1.0e-4f;
  p.OUTPUT_INTERVAL = 1.0f;
  p.AVERAGING_FRACTION = 1.0f;
  p.SAMPLES_PER_OUTPUT = 100;
  p.STEADY_AFTER_OUTPUTS = 1;
  p.MOVES_PER_COLLISION_TIME = 4;
  INITIALISE_FLOW(*s);
  return s;
}

// The engine's part of one time step of the run cycle.
void time_step(State& s) {
  s.clock.FLOW_TIME += s.clock.DTM;
  advance_molecules(s);
}

void run(benchmark::State& bs, State& s, int warm_up) {
  for (int i = 0; i < warm_up; ++i) time_step(s);
  const double moves0 = s.count.TOTAL_MOVES, coll0 = s.count.TOTAL_COLLISIONS;
  for (auto _ : bs) time_step(s);
  bs.counters["molecules"] = s.count.MOLECULE_COUNT;
  bs.counters["moves/s"] = benchmark::Counter(s.count.TOTAL_MOVES - moves0, benchmark::Counter::kIsRate);
  bs.counters["collisions/s"] = benchmark::Counter(s.count.TOTAL_COLLISIONS - coll0, benchmark::Counter::kIsRate);
}

void BM_DefaultExample(benchmark::State& bs) {
  auto s = default_example_case("kolv_engine_bench");
  run(bs, *s, 500);
}

void BM_LargeDefaultExample(benchmark::State& bs) {
  auto s = default_example_case("kolv_engine_bench", "    100.000");
  run(bs, *s, 500);
}

void BM_AxiallySymmetricExample(benchmark::State& bs) {
  auto s = default_example_case("kolv_engine_bench", "    10.0000", "           1");
  run(bs, *s, 500);
}

void BM_ClosedBoxOfAir(benchmark::State& bs) {
  auto s = closed_box_of_air();
  run(bs, *s, 20);
}

BENCHMARK(BM_DefaultExample)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeDefaultExample)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxiallySymmetricExample)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedBoxOfAir)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
