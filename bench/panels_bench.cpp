// Cost of the in-run panels per time step on the default example: the dispatcher (one
// window event and the panel poll), the progressive log, the force panel and the
// message line, with nothing chosen on the panels, the counters of the log advancing as
// in a run. Headless, and in the window when a display is available (run under Xvfb).
// Build with -DKOLV_BENCH=ON and run from the repository root:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/panels_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "run/state.h"
#include "example_case.h"
#include "run/dialog_families.h"
#include "ui/panels/panels.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/toolkit/window_backend.h"

namespace {

using namespace kolv;

std::unique_ptr<State> default_example(Toolkit& ui) {
  register_dialog_families();
  auto s = default_example_case("kolv_panels_bench");
  s->display.SCREEN_CLASS = 1280;
  WindowSpec w;
  w.width = 1020, w.height = 715;
  ui.open_main_window(w);
  return s;
}

void panel_steps(benchmark::State& bench, Toolkit& ui) {
  auto s = default_example(ui);
  RunPanels panels(*s, ui);
  for (auto _ : bench) {
    s->clock.FLOW_TIME += s->clock.DTM;
    s->count.TOTAL_MOVES += 11500;
    s->count.TOTAL_COLLISIONS += 770;
    s->count.MOLECULE_COUNT += 1;
    panels.dispatch();
    panels.update();
    panels.after_flow(false);
  }
}

void BM_PanelsHeadless(benchmark::State& bench) {
  HeadlessToolkit ui;
  panel_steps(bench, ui);
}

void BM_PanelsWindow(benchmark::State& bench) {
  std::unique_ptr<Toolkit> ui = make_window_toolkit();
  if (!ui) return bench.SkipWithError("no display");
  panel_steps(bench, *ui);
}

}  // namespace

BENCHMARK(BM_PanelsHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelsWindow)->Iterations(20000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
