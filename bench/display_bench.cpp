// The displays on the default example (examples/cylinder) after its fifth output, in a
// main window of the large screen class:
//   (a) one flowfield drawing (480 x 480 cell locations and the colour bar),
//   (b) the three displays together, as at every output,
//   (c) the PNG picture of the main window that `kolv run --images` writes per output.
// Build with -DKOLV_BENCH=ON and run from the repository root:
//   build/display_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "run/dialog_families.h"
#include "run/run_cycle.h"
#include "ui/displays/displays.h"
#include "ui/displays/flowfield_display.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/toolkit/screen_image.h"

namespace {

using namespace kolv;

struct Example {
  HeadlessToolkit ui;
  State s;
};

// The example run headless to its fifth output in a scratch folder, which stays the
// working folder.
Example& example() {
  static Example* e = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kolv_display_bench";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file("examples/cylinder/KOLV.DAT", dir / "KOLV.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    if (chdir(dir.c_str()) != 0) std::perror("kolv_display_bench");
    register_dialog_families();
    auto* x = new Example;
    RunRequest req;
    req.run_type = 3;
    req.max_outputs = 5;
    run_program(x->s, x->ui, req);
    start_displays(x->ui);
    return x;
  }();
  return *e;
}

void BM_FlowfieldDisplay(benchmark::State& bs) {
  Example& e = example();
  for (auto _ : bs) flowfield_display(e.s, e.ui);
}

void BM_AllDisplays(benchmark::State& bs) {
  Example& e = example();
  for (auto _ : bs) redraw_displays(e.s, e.ui);
}

void BM_RunPicture(benchmark::State& bs) {
  Example& e = example();
  redraw_displays(e.s, e.ui);
  for (auto _ : bs) write_run_picture(e.s, e.ui);
}

BENCHMARK(BM_FlowfieldDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDisplays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
