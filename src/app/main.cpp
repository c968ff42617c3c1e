// The kolv command: the desktop program in a window, or `kolv run` without a display.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "core/errors.h"
#include "core/thread_pool.h"
#include "engine/parallel_step.h"
#include "run/state.h"
#include "run/dialog_families.h"
#include "run/run_cycle.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/toolkit/window_backend.h"

namespace {

struct CommandLine {
  std::string case_dir = ".";
  std::string answers;
  bool cont = false, new_sample = false, new_run = false, general_data = false, quiet = false, wizard = false;
  bool log_at_end = false;
  bool images = false;
  int64_t steps = -1;
  int32_t outputs = -1;
  int32_t threads = 0;  // 0: the default
};

// The number of threads when --threads does not give one: KOLV_THREADS when set, else the
// cores the process may use; `source` says which. 0 when KOLV_THREADS is not a number of
// threads.
int32_t default_threads(std::string& source) {
  const char* env = std::getenv("KOLV_THREADS");
  if (env == nullptr) {
    const int32_t cores = std::min(kolv::usable_cores(), kolv::MAX_THREADS);
    source = "the cores this process may use";
    return cores;
  }
  source = "KOLV_THREADS";
  char* end = nullptr;
  const long n = std::strtol(env, &end, 10);
  if (*env == '\0' || *end != '\0' || n < 1 || n > kolv::MAX_THREADS) return 0;
  return static_cast<int32_t>(n);
}

// The threads of the run, from --threads or the default; said on standard error unless
// quiet. 0 after a message when KOLV_THREADS is wrong.
int32_t chosen_threads(const CommandLine& cl) {
  std::string source = "--threads";
  const int32_t n = cl.threads > 0 ? cl.threads : default_threads(source);
  if (n == 0) {
    std::fprintf(stderr, "kolv: KOLV_THREADS=%s: expected a whole number of threads from 1 to %d\n",
                 std::getenv("KOLV_THREADS"), kolv::MAX_THREADS);
    return 0;
  }
  if (!cl.quiet) std::fprintf(stderr, "kolv: the time step runs on %d thread%s (%s)\n", n, n == 1 ? "" : "s", source.c_str());
  return n;
}

int run_case(const CommandLine& cl, std::unique_ptr<kolv::Toolkit> ui, bool batch) {
  if (chdir(cl.case_dir.c_str()) != 0) {
    std::fprintf(stderr, "kolv: cannot enter the case folder %s\n", cl.case_dir.c_str());
    return 1;
  }
  const int32_t threads = chosen_threads(cl);
  if (threads == 0) return 2;
  kolv::register_dialog_families();
  auto s = std::make_unique<kolv::State>();
  kolv::RunRequest req;
  if (batch)
    req.run_type = cl.cont ? kolv::RunType::Continue
                   : cl.new_sample ? kolv::RunType::NewSample
                   : cl.wizard ? kolv::RunType::NewData
                               : kolv::RunType::NewRun;
  req.use_general_data = cl.general_data;
  req.max_steps = cl.steps;
  req.max_outputs = cl.outputs;
  req.log_at_end = cl.log_at_end;
  if (batch && !cl.quiet) req.progress = isatty(STDERR_FILENO) ? kolv::Progress::Live : kolv::Progress::Lines;
  req.images = cl.images;
  req.threads = threads;
  req.displays = !batch || cl.images;
  try {
    kolv::RunSummary r = kolv::run_program(*s, *ui, req);
    if (batch) std::printf("%s\n", kolv::summary_line(*s, r).c_str());
  } catch (const kolv::RunEnded&) {
    return 0;
  } catch (const kolv::FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "PROGRAM COULD NOT ALLOCATE MEMORY FOR THE CASE\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kolv: the run stopped on an unexpected error: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"KOLV: DSMC simulation of a rarefied-gas wind-tunnel test", "kolv"};
  app.set_version_flag("--version", std::string("kolv ") + KOLV_VERSION);
  CommandLine cl;
  app.add_option("CASE_DIR", cl.case_dir, "case folder (default: the current folder)");
  const std::string threads_help = "threads of the time step (default: KOLV_THREADS, else the cores the process may use)";
  app.add_option("--threads", cl.threads, threads_help)->check(CLI::Range(1, kolv::MAX_THREADS));

  CLI::App* run = app.add_subcommand("run", "run a case without a display");
  run->add_option("CASE_DIR", cl.case_dir, "case folder (default: the current folder)");
  auto* o_new = run->add_flag("--new", cl.new_run, "new run from KOLV.DAT (the default)");
  auto* o_cont = run->add_flag("--continue", cl.cont, "continue the current run from its restart files");
  auto* o_sample = run->add_flag("--new-sample", cl.new_sample, "continue from the restart files with a new sample");
  auto* o_general = run->add_flag("--use-general-data", cl.general_data,
                                  "new run from the general case data VESKD.DAT as it stands (no conversion)");
  auto* o_wizard = run->add_flag("--wizard", cl.wizard,
                                 "define or modify KOLV.DAT with the data entry wizard (dialogs answered from "
                                 "--answers), then a new run");
  o_wizard->excludes(o_new)->excludes(o_cont)->excludes(o_sample)->excludes(o_general);
  o_new->excludes(o_cont)->excludes(o_sample);
  o_cont->excludes(o_sample);
  o_general->excludes(o_cont)->excludes(o_sample);
  run->add_option("--outputs", cl.outputs, "end after N outputs of this execution")->check(CLI::NonNegativeNumber);
  run->add_option("--steps", cl.steps, "end after N time steps of this execution")->check(CLI::NonNegativeNumber);
  run->add_flag("--quiet", cl.quiet, "only errors, warnings and the summary line: no progress, no information boxes");
  run->add_flag("--log-at-end", cl.log_at_end, "write the flow log WL####.TXT at the end of the run (with --images also WF, WS and W####.BMP)");
  run->add_option("--answers", cl.answers, "file of answers for the dialogs")->check(CLI::ExistingFile);
  run->add_option("--threads", cl.threads, threads_help)->check(CLI::Range(1, kolv::MAX_THREADS));
  run->add_flag("--images", cl.images, "write a picture of the displays, KOLV####.PNG, at every output");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }

  if (*run) {
    std::unique_ptr<kolv::HeadlessToolkit> ui;
    try {
      ui = std::make_unique<kolv::HeadlessToolkit>(cl.answers);
      ui->set_quiet(cl.quiet);
    } catch (const kolv::FatalError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return run_case(cl, std::move(ui), true);
  }
  std::unique_ptr<kolv::Toolkit> ui = kolv::make_window_toolkit();
  if (!ui) {
    std::fprintf(stderr,
                 "kolv: no display is available to open the KOLV window.\n"
                 "Run a case without a display with:  kolv run [CASE_DIR]\n");
    return 2;
  }
  return run_case(cl, std::move(ui), false);
}
