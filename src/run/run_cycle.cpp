#include "run/run_cycle.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <iostream>
#include <string>
#include <vector>

#include "case/case_data.h"
#include "case/conversion.h"
#include "case/gas_models.h"
#include "case/options.h"
#include "core/errors.h"
#include "core/textio.h"
#include "engine/initialisation.h"
#include "engine/parallel_step.h"
#include "engine/run_control.h"
#include "engine/sampling.h"
#include "engine/time_step.h"
#include "geometry/cell_structure.h"
#include "results/output.h"
#include "results/properties.h"
#include "results/restart.h"
#include "results/results_set_up.h"
#include "run/text_prompts.h"
#include "ui/dialogs/run_templates.h"
#include "ui/dialogs/set_up_report.h"
#include "ui/displays/displays.h"
#include "ui/panels/panels.h"
#include "ui/toolkit/screen_image.h"
#include "ui/toolkit/toolkit.h"
#include "ui/wizard/wizard.h"

namespace kolv {

namespace {

constexpr const char* MAIN_CAPTION = "  KOLV   (for two-dimensional plane and axially-symmetric flows)";

// Shows the current dialog modally, centred, and returns the value of its radio group.
int32_t ask_radio(Toolkit& ui, int32_t dialog, int32_t first_button) {
  Dialog& d = ui.load_dialog(dialog);
  d.set_radio(first_button);
  ui.show_dialog(-1, -1, first_button, ShowMode::Modal);
  int32_t choice = ui.select_dialog(dialog).read_radio(first_button);
  ui.unload_dialog(dialog);
  return choice;
}

void show_information(Toolkit& ui) {
  int32_t topic = ask_radio(ui, DLG_INFORMATION_CHOICE, INFO_DSMC_METHOD);
  if (topic < 1 || topic > 4) return;
  const int32_t text = DLG_DSMC_METHOD + topic - 1;
  ui.load_dialog(text);
  ui.show_dialog(-1, -1, OK_BUTTON, ShowMode::Modal);
  ui.unload_dialog(text);
}

// The dialog of non-standard options before a new run; false sends the user back to
// the Run Type dialog.
bool confirm_nonstandard_options(State& s, Toolkit& ui, int32_t& choice) {
  choice = 1;
  if (options_are_standard(s.opt)) return true;
  choice = ask_radio(ui, DLG_NONSTANDARD_OPTIONS, NONSTANDARD_USE);
  if (choice == 2) {
    const Options kept = s.opt;
    s.opt = Options();
    if (!write_options(s.opt, OPTIONS_FILE)) {
      s.opt = kept;
      ui.message_box("KOLV.CFG could not be written with the standard options (is the folder writable?). Make the "
                     "folder writable, or choose \"Use the Current Non-standard Options\".",
                     "File Error", Icon::Exclamation);
      return false;
    }
    s.opt.FROM_FILE = true;
  }
  return true;
}

}  // namespace

ScreenClass screen_class_for(int w) {
  if (w < 1000) return {0, 0, 792, 570, 50, 50, 800};
  if (w < 1100) return {0, 0, 1020, 718, 150, 150, 1024};
  return {-1, -1, 1020, 715, 100, 100, 1280};
}

void open_main_window(State& s, Toolkit& ui) {
  ScreenClass sc = screen_class_for(ui.screen_width());
  s.display.DIALOG_X = sc.dialog_x;
  s.display.DIALOG_Y = sc.dialog_y;
  s.display.SCREEN_CLASS = sc.screen_class;
  WindowSpec w;
  w.style = 67;
  w.x = sc.x;
  w.y = sc.y;
  w.width = sc.width;
  w.height = sc.height;
  w.caption = MAIN_CAPTION;
  ui.open_main_window(w);
}

void start_up(State& s, Toolkit& ui) {
  s.sw.GUI_MODE = 1;
  open_main_window(s, ui);
  const bool missing = ::access(OPTIONS_FILE, F_OK) != 0;
  const std::string notice = load_options(s.opt, OPTIONS_FILE);
  if (!notice.empty()) ui.message_box(notice, "Program Options", Icon::Exclamation);
  // Without a display a case folder copied without its KOLV.CFG would otherwise run in
  // the standard air unannounced.
  if (missing && !ui.has_display())
    ui.message_box("The case folder has no KOLV.CFG: the standard options (air of 20 % O2 and 80 % N2) are used "
                   "and written to KOLV.CFG", "Program Options", Icon::Exclamation);
  s.RUN_TYPE = RunType::ProgramOptions;
}

int program_options_dialog(State& s, Toolkit& ui) {
  for (;;) {
    Dialog& d = ui.load_dialog(DLG_PROGRAM_OPTIONS);
    d.set_real(OPT_OXYGEN, s.opt.OXYGEN_PERCENT);
    d.set_real(OPT_NITROGEN, s.opt.NITROGEN_PERCENT);
    d.set_real(OPT_ATOMIC_OXYGEN, s.opt.ATOMIC_OXYGEN_PERCENT);
    d.set_int(OPT_CELL_HEIGHT_REDUCTION, s.opt.CELL_HEIGHT_REDUCTION);
    d.set_radio(s.opt.UNIT_SYSTEM == Units::US ? OPT_US : OPT_METRIC);
    d.set_radio(OPT_SET_NEW_DATA);
    ui.show_dialog(-1, -1, OPT_OXYGEN, ShowMode::Modal);
    Dialog& r = ui.select_dialog(DLG_PROGRAM_OPTIONS);
    s.opt.UNIT_SYSTEM = r.read_radio(OPT_METRIC) == 2 ? Units::US : Units::SI;
    s.opt.OXYGEN_PERCENT = r.read_real(OPT_OXYGEN);
    s.opt.NITROGEN_PERCENT = r.read_real(OPT_NITROGEN);
    s.opt.ATOMIC_OXYGEN_PERCENT = r.read_real(OPT_ATOMIC_OXYGEN);
    s.opt.CELL_HEIGHT_REDUCTION = clamp_reduction_factor(r.read_int(OPT_CELL_HEIGHT_REDUCTION));
    int next = r.read_radio(OPT_SET_NEW_DATA) == 2 ? 2 : 1;
    ui.unload_dialog(DLG_PROGRAM_OPTIONS);
    if (!percentages_valid(s.opt.OXYGEN_PERCENT, s.opt.NITROGEN_PERCENT, s.opt.ATOMIC_OXYGEN_PERCENT)) {
      ui.message_box("Percentages must total 100, try again", "Data Error", Icon::Exclamation);
      continue;
    }
    // The write is retried a few times; a folder that stays unwritable is reported and
    // the options are kept for this execution only.
    bool written = false;
    for (int attempt = 0; attempt < 5 && !written; ++attempt) {
      written = write_options(s.opt, OPTIONS_FILE);
      if (!written) usleep(200000);
    }
    s.opt.FROM_FILE = written;
    if (!written)
      ui.message_box("KOLV.CFG could not be written; the options hold for this run only", "File Error",
                     Icon::Exclamation);
    return next;
  }
}

namespace {

// The run type of the Run Type dialog's radio group value; anything else asks again
// through the program options.
RunType run_type_of(int32_t radio) {
  return radio >= 1 && radio <= 6 ? static_cast<RunType>(radio) : RunType::ProgramOptions;
}

}  // namespace

void run_type_loop(State& s, Toolkit& ui, RunType chosen) {
  while (s.RUN_TYPE == RunType::ProgramOptions || s.RUN_TYPE == RunType::Information) {
    s.RUN_TYPE = chosen != RunType::Ask ? chosen : run_type_of(ask_radio(ui, DLG_RUN_TYPE, RUN_TYPE_CONTINUE));
    chosen = RunType::Ask;
    int32_t nonstandard = 1;
    if (s.RUN_TYPE == RunType::NewRun || s.RUN_TYPE == RunType::NewData) {
      if (!confirm_nonstandard_options(s, ui, nonstandard)) {
        s.RUN_TYPE = RunType::ProgramOptions;
        continue;
      }
    }
    if (s.RUN_TYPE == RunType::ProgramOptions || nonstandard == 3)
      s.RUN_TYPE = program_options_dialog(s, ui) == 1 ? RunType::NewData : RunType::NewRun;
    if (s.RUN_TYPE == RunType::Information) show_information(ui);
  }
}

namespace {

// A case converted from KOLV.DAT whose surfaces or flow cannot be set up is a fault of
// KOLV.DAT: the VESKD.DAT that was there before is put back (or the new one removed) and
// the message names KOLV.DAT.
void set_up_converted_case(State& s) {
  if (::access("KOLV.DAT", F_OK) != 0)
    throw FatalError(
        "KOLV.DAT: there is no case data in this folder. Make a case with the data entry wizard "
        "(kolv run --wizard --answers FILE, or kolv in a window and \"Set New or Modified Data\"), or copy "
        "the KOLV.DAT of an example (examples/cylinder/KOLV.DAT) into the folder");
  std::ifstream old_file("VESKD.DAT", std::ios::binary);
  const bool had_general = static_cast<bool>(old_file);
  const std::string previous((std::istreambuf_iterator<char>(old_file)), std::istreambuf_iterator<char>());
  old_file.close();
  CONVERT_CASE_DATA(s);
  try {
    READ_CASE_DATA(s);
    set_up_geometry(s);
  } catch (const FatalError& e) {
    const bool kept = had_general && save_file_atomically("VESKD.DAT", previous);
    if (!had_general) std::remove("VESKD.DAT");
    throw FatalError(std::string("KOLV.DAT: the case converted from it cannot be set up") +
                     (kept ? " (the previous VESKD.DAT is kept): " : ": ") + e.what());
  }
}

}  // namespace

void set_up_run(State& s, Toolkit& ui, bool convert) {
  switch (s.RUN_TYPE) {
    case RunType::Continue:
    case RunType::NewSample:
      RESTART_READ(s);
      if (s.RUN_TYPE == RunType::NewSample) RESET_SAMPLE(s);
      if (!ui.has_display()) ui.message_box(gas_of_restart(s.gas), "Gas", Icon::Information);
      set_default_selections(s.display);
      if (s.sw.GUI_MODE == 0) text_prompt_changes(s, std::cin, std::cout);
      break;
    case RunType::NewData:
      DATA_WIZARD(s, ui);
      [[fallthrough]];
    case RunType::NewRun:
      if (convert) {
        set_up_converted_case(s);
      } else {
        READ_CASE_DATA(s);
        set_up_geometry(s);
      }
      if (!ui.has_display()) ui.message_box(gas_in_force(s), "Gas", Icon::Information);
      INITIALISE_FLOW(s);
      START_RESULTS(s);
      ui.keep_alive();
      RESTART_WRITE(s);
      ui.canvas().clear();
      ui.refresh();
      break;
    default:
      throw FatalError("unknown run type " + std::to_string(static_cast<int32_t>(s.RUN_TYPE)));
  }
}

namespace {

// ---- the displays: drawn at every output, at the start of a continued run and when
// the window must be redrawn, as long as a window shows them or pictures of them are
// asked for; otherwise never.

// Before the time loop: the palette of the displays, and for a continued run the
// displays drawn at once from the tables of its restart files.
void begin_displays(State& s, Toolkit& ui, const RunRequest& req) {
  if (!req.displays) return;
  start_displays(ui);
  if (continues(s.RUN_TYPE)) redraw_displays(s, ui);
}

// An output, in this order: the results (the property tables from the sample as it
// stands, then the files, which also take the strike counts from the sample), the
// engine's control of the run from the new flow table (it may change FNUM and start the
// sample again), the displays of the tables, then the sample started again for unsteady
// flow, and the restart files.
void output(State& s, Toolkit& ui, const RunRequest& req) {
  std::vector<int32_t> written;
  output_results(s, written);
  control_run(s, measured_collision_times(s, written));
  if (req.displays) {
    redraw_displays(s, ui);
    if (req.images) write_run_picture(s, ui);
  }
  restart_unsteady_sample(s);
  RESTART_WRITE(s);
}

struct FlowStep {
  bool sampled = false, output = false;
};

// One step of the time loop after the flow time has advanced and the window was served:
// entry, moves, collisions, and the sample and output when they are due.
FlowStep advance_flow(State& s, Toolkit& ui, const RunRequest& req) {
  FlowStep step;
  step.sampled = advance_molecules(s);
  if (!step.sampled || !(s.clock.FLOW_TIME > s.clock.NEXT_OUTPUT_TIME)) return step;
  output(s, ui, req);
  step.output = true;
  return step;
}

}  // namespace

RunSummary time_loop(State& s, Toolkit& ui, const RunRequest& req) {
  RunSummary r;
  r.moves_at_start = s.count.TOTAL_MOVES;
  r.collisions_at_start = s.count.TOTAL_COLLISIONS;
  const int32_t outputs_at_start = s.count.OUTPUT_COUNT;
  const double cpu0 = process_cpu_seconds();
  const auto wall0 = std::chrono::steady_clock::now();
  ProgressReport progress(req.progress, s, req.max_steps, req.max_outputs);
  RunPanels panels(s, ui);
  while (s.clock.FLOW_TIME < s.clock.TIME_LIMIT) {
    if (req.max_steps >= 0 && r.steps >= req.max_steps) break;
    if (req.max_outputs >= 0 && s.count.OUTPUT_COUNT - outputs_at_start >= req.max_outputs) break;
    s.clock.FLOW_TIME = s.clock.FLOW_TIME + s.clock.DTM;
    if (!panels.dispatch()) break;
    panels.update();
    const FlowStep step = advance_flow(s, ui, req);
    panels.after_flow(step.sampled);
    ++r.steps;
    // A window run whose display went away goes on to its next output and ends there,
    // so that no work since the last restart set is lost.
    if (step.output && ui.display_lost()) break;
    progress.step(s, r.steps, step.output);
  }
  // The files of the last output are written within the measured times.
  finish_output_writes(s);
  r.cpu_seconds = process_cpu_seconds() - cpu0;
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  progress.finish();
  return r;
}

namespace {

// What a user who chose a run that cannot start is told: what is wrong, and what to
// choose instead.
std::string set_up_refusal(RunType chosen, std::string why) {
  if (!why.empty() && why.back() != '.') why += '.';
  if (continues(chosen))
    return "There is no run to continue in this folder: " + why +
           "\n\nChoose \"New Run with Existing Data\" to start a new run from KOLV.DAT, or \"Set New or "
           "Modified Data\" to enter a case.";
  return "The run cannot be set up: " + why +
         "\n\nChoose \"Set New or Modified Data\" to enter or correct the case, or copy the KOLV.DAT of a "
         "case into the folder.";
}

// Forgets whatever a set-up that failed left in the state: the state starts again as
// the start-up left it (program options, screen class, threads, reporter).
void forget_case(State& s) {
  auto fresh = std::make_unique<State>();
  fresh->opt = s.opt;
  fresh->sw.GUI_MODE = s.sw.GUI_MODE;
  fresh->display.DIALOG_X = s.display.DIALOG_X;
  fresh->display.DIALOG_Y = s.display.DIALOG_Y;
  fresh->display.SCREEN_CLASS = s.display.SCREEN_CLASS;
  fresh->team = s.team;
  fresh->report = s.report;
  s = std::move(*fresh);
}

// The Run Type dialog until a run is set up. With a user to answer, a choice that
// cannot be served (no restart set to continue, no KOLV.DAT, a case that cannot be set
// up) is explained in a message box and the Run Type dialog comes back; without one the
// error ends the run.
void choose_and_set_up(State& s, Toolkit& ui, const RunRequest& req) {
  for (;;) {
    run_type_loop(s, ui, req.run_type);
    try {
      set_up_run(s, ui, !req.use_general_data);
      return;
    } catch (const FatalError& e) {
      if (!ui.waits_for_user() || req.run_type != RunType::Ask) throw;
      const RunType chosen = s.RUN_TYPE;
      forget_case(s);
      ui.message_box(set_up_refusal(chosen, e.what()), "The Run Cannot Start", Icon::Exclamation);
    }
  }
}

}  // namespace

namespace {

RunSummary set_up_and_run(State& s, Toolkit& ui, const RunRequest& req) {
  choose_and_set_up(s, ui, req);
  keep_options(s.opt, OPTIONS_FILE);
  begin_displays(s, ui, req);
  ui.stop_at_step(true);
  const RunSummary r = time_loop(s, ui, req);
  if (req.log_at_end) {
    FileRequest files;
    files.log = true;
    files.flow = files.surface = files.screen = req.images;  // the displays as the run left them
    end_of_run_files(s, ui, files);
  }
  return r;
}

}  // namespace

RunSummary run_program(State& s, Toolkit& ui, const RunRequest& req) {
  ToolkitReporter report(ui, s);
  s.report = &report;
  struct Unset {
    State& s;
    ~Unset() { s.report = &silent_reporter(); }
  } unset{s};
  set_threads(s, req.threads);
  start_up(s, ui);
  try {
    return set_up_and_run(s, ui, req);
  } catch (...) {
    // However the run ends (its window closed, an error), the result files and restart
    // set of its last output reach the disk first. A failure there came before whatever ended the run
    // and is the error reported.
    finish_output_writes(s);
    throw;
  }
}

std::string summary_line(const State& s, const RunSummary& r) {
  double moves = s.count.TOTAL_MOVES - r.moves_at_start;
  double collisions = s.count.TOTAL_COLLISIONS - r.collisions_at_start;
  double cpu = r.cpu_seconds, wall = r.wall_seconds;
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "summary: steps=%lld flow_time=%.6g molecules=%d moves=%.0f collisions=%.0f cpu_seconds=%.3f "
                "moves_per_cpu_second=%.0f collisions_per_cpu_second=%.0f threads=%d wall_seconds=%.3f "
                "moves_per_wall_second=%.0f",
                static_cast<long long>(r.steps), static_cast<double>(s.clock.FLOW_TIME), s.count.MOLECULE_COUNT,
                moves, collisions, cpu, cpu > 0 ? moves / cpu : 0.0, cpu > 0 ? collisions / cpu : 0.0,
                s.team.THREADS, wall, wall > 0 ? moves / wall : 0.0);
  return buf;
}

}  // namespace kolv
