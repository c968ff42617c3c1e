#pragma once
// The in-run panels: created once before the time loop as caption-less child areas of
// the main window (in the dialog model alone without a display), polled once per time
// step by the display dispatcher, and filled by the time loop (progressive log, force
// panel). Every choice made on a panel takes effect at the next time step.
#include <chrono>
#include <cstdint>
#include <string>

#include "results/results_state.h"
#include "ui/displays/displays.h"
#include "ui/panels/force_panel.h"
#include "ui/panels/panel_layout.h"

namespace kolv {

class Dialog;
struct Event;
class Toolkit;

// The 23 reaction-type texts of the log's message line, " is O2+N->2O+N" for type 1.
const char* reaction_type_text(int32_t type);

class RunPanels {
 public:
  // Loads, initialises and shows the panels of the layout. With no sample taken yet,
  // the display selections take their defaults.
  RunPanels(ResultsLevel& s, Toolkit& ui);

  // The display dispatcher of a time step: at most one window event, then the panel
  // poll and the redraws its changes ask for. False when the user closes the window.
  bool dispatch();
  // The poll alone: reads every panel in its order, carries out the commands, and
  // returns the displays to redraw (RedrawDisplays bits) without redrawing them.
  int poll();
  // The rest of the panel work of a step: the progressive log, the message line while
  // the displays have not started, and the force panel when there are surfaces.
  void update();
  // After the molecules' part of the step: a sample clears the message line, and a
  // message of the output step takes its place.
  void after_flow(bool sampled);

  const PanelLayout& layout() const { return layout_; }

 private:
  Dialog& panel(int32_t number);
  void create_log();
  void create_output();
  void create_selectors();
  void create_force_and_units();
  void show_on_top(const int32_t (&members)[4], int x, int y);
  void press(const Event& e);
  void shortcut(char key);
  int poll_half();
  int poll_units();
  int poll_flow();
  int poll_surface();
  void poll_query();
  void poll_reaction();
  int poll_output();
  void set_units(Units units);
  void update_log();
  void message(const std::string& text);
  // The one place where the panels redraw the displays named by the bits of `which`:
  // in a window only, since a run without one draws its pictures afresh at every output.
  void redraw(int which);

  ResultsLevel& s_;
  Toolkit& ui_;
  PanelLayout layout_;
  ForcePanel force_;
  Units previous_units_ = Units::SI;  // the units before the last change
  double log_shown_[12] = {};     // the values the log fields show
  bool log_known_ = false;
  bool query_pending_ = false;    // a point query asked for by the poll, run after the redraws
  float query_x_ = 0, query_y_ = 0;
  const std::string commence_;    // the message line until the first output
  // What "Output Selected Files" wrote, and where: kept on the message line for a few
  // seconds, although every sample clears the line.
  std::string notice_;
  std::chrono::steady_clock::time_point notice_until_;
};

}  // namespace kolv
