#pragma once
// The main program's run cycle: start-up, the run-type loop, the set-up of a run and
// the time loop.
#include <cstdint>

#include "run/state.h"
#include "run/progress.h"

namespace kolv {

class Toolkit;

// What the command line asks of one execution.
struct RunRequest {
  RunType run_type = RunType::Ask;  // or the run kind the command line names
  int64_t max_steps = -1;     // end after this many time steps of this execution (-1: no limit)
  int32_t max_outputs = -1;   // end after this many outputs of this execution (-1: no limit)
  Progress progress = Progress::None;  // progress on standard error
  bool use_general_data = false;  // a new run reads VESKD.DAT as it stands (no conversion)
  bool log_at_end = false;    // write the flow log WL####.TXT (with images: WF, WS, W####.BMP) at the end
  bool displays = false;      // draw the displays: a window shows them, or pictures of them are asked for
  bool images = false;        // write the picture KOLV####.PNG of the main window at every output
  int32_t threads = 1;        // threads of the time step (1: the serial engine)
};

// What one execution did, for the summary line.
struct RunSummary {
  int64_t steps = 0;
  double cpu_seconds = 0;     // CPU time of the time loop (set-up excluded)
  double wall_seconds = 0;    // its elapsed time
  double moves_at_start = 0;  // run totals when the time loop started
  double collisions_at_start = 0;
};

// Screen class of a screen width: the main window, dialog position and layout class.
struct ScreenClass {
  int x, y, width, height;  // x = -1 centres
  int dialog_x, dialog_y;
  int screen_class;
};
ScreenClass screen_class_for(int screen_width);

// The main window in the size of the screen's class, and the dialogs' place.
void open_main_window(State& s, Toolkit& ui);
// Start-up: toolkit, main window, options.
void start_up(State& s, Toolkit& ui);
// The run-type loop: shows the Run Type dialog (and the options and information
// dialogs) until a run kind (continue, new sample, new run, new data) is chosen; sets s.RUN_TYPE. A kind chosen on the
// command line takes the place of the first answer to the Run Type dialog.
void run_type_loop(State& s, Toolkit& ui, RunType chosen = RunType::Ask);
// The program-options dialog, shown until its percentages are valid; writes KOLV.CFG.
// Returns the choice: 1 set new data for these options, 2 use them with the current data.
int program_options_dialog(State& s, Toolkit& ui);
// Sets up the run of kind s.RUN_TYPE (new case or continuation). A new run converts
// KOLV.DAT into VESKD.DAT first unless `convert` is false (a VESKD.DAT prepared by hand).
void set_up_run(State& s, Toolkit& ui, bool convert = true);
// The time loop, until the time limit, a close request or the request's limits.
RunSummary time_loop(State& s, Toolkit& ui, const RunRequest& req);

// The whole program: start-up, run-type loop (unless the request names the kind),
// set-up and time loop, the set-up reporting through the toolkit, and the files asked
// for at the end. Returns the summary of the time loop.
RunSummary run_program(State& s, Toolkit& ui, const RunRequest& req);

// The summary line printed at the end of every `kolv run`.
std::string summary_line(const State& s, const RunSummary& r);

}  // namespace kolv
