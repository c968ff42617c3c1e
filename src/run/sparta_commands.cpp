/*
 * Runs the two SPARTA exchange commands: the exchange layer does the conversion, then a message
 * tells the user what was made and where. Import moves the process into the case folder and fills
 * a fresh State there, which also feeds the optional picture. An exception on the way skips the
 * closing message.
 */
#include "run/sparta_commands.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/errors.h"
#include "exchange/sparta_export.h"
#include "exchange/sparta_import.h"
#include "run/run_cycle.h"
#include "run/state.h"
#include "ui/displays/displays.h"
#include "ui/toolkit/screen_image.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

std::string absolute_folder(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) throw FatalError(path + ": no such folder");
  return buf;
}

// The main window of a run with the displays of the tables drawn in it, saved as the
// picture of the output.
void draw_pictures(State& s, Toolkit& ui) {
  // Same order as in a run: the window is opened and the displays started before they are drawn,
  // and the picture comes last.
  open_main_window(s, ui);
  start_displays(ui);
  redraw_displays(s, ui);
  write_run_picture(s, ui);
}

}  // namespace

void export_sparta_command(const std::string& case_dir, const std::string& out_dir, bool use_general_data) {
  export_sparta(case_dir, out_dir, use_general_data);
  std::printf("kolv: the SPARTA deck of %s is in %s; run it with\n    cd %s && mpirun -np 4 spa_mpi -in in.kolv\n"
              "and bring its results back with\n    kolv import-sparta %s %s\n(see %s/README.txt)\n",
              case_dir.c_str(), out_dir.c_str(), out_dir.c_str(), out_dir.c_str(), case_dir.c_str(), out_dir.c_str());
}

void import_sparta_command(const std::string& out_dir, const std::string& case_dir, Toolkit* pictures) {
  // Resolved before the chdir below, after which a relative out_dir would be looked up from the
  // case folder.
  const std::string deck = absolute_folder(out_dir);
  if (::chdir(case_dir.c_str()) != 0) throw FatalError("kolv: cannot enter the case folder " + case_dir);
  auto s = std::make_unique<State>();
  import_sparta(*s, deck, ".");
  if (pictures != nullptr) draw_pictures(*s, *pictures);
  std::printf("kolv: SPARTA's results of %s are in %s as VESKSU.TEC, VESKFF.TEC, VESKFF.vti, VESKSU.vtp and "
              "VESKSU.csv%s\n", out_dir.c_str(), case_dir.c_str(), pictures != nullptr ? ", with KOLV0001.PNG" : "");
}

}  // namespace kolv
