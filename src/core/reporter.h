#pragma once
// What the simulation layers tell whoever shows the run, while the case is set up: the
// keep-alive poll of long phases, message boxes, and what the main window shows of the
// set-up as it goes. The default reporter does nothing; the user interface implements
// it, so that nothing below the interface knows a window.
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

enum class Icon { Stop = 1, Exclamation = 3, Information = 4 };

// The decisions of the case-data conversion that the main window lists.
struct CaseReport {
  int32_t max_molecules = 0;
  int32_t nx = 0, ny = 0;     // grid divisions
  float steady_time = 0;      // provisional time to steady flow, s
  int32_t gas_option = 0;     // the built-in gas model chosen, 1..7 (see LOAD_GAS_MODEL)
};

class Reporter {
 public:
  virtual ~Reporter() = default;

  // Between the pieces of a long set-up phase: lets the window process one pending
  // event. A close request ends the run (RunEnded).
  virtual void keep_alive() {}
  virtual void message_box(const std::string& text, const std::string& title, Icon icon) {}

  // The set-up's reports, in the order they come.
  virtual void molecule_allowance(const CaseReport& r) {}
  virtual void case_decisions(const CaseReport& r) {}
  // A set-up phase begins: its title, with "Please wait" below it.
  virtual void set_up_phase(const std::string& title) {}
  virtual void flow_volume(float total) {}
  // The cell numbers are final; colour(n) is the colour drawn for cell number n.
  virtual void cell_structure(const std::vector<uint8_t>& colour) {}
  virtual void initial_molecules(int32_t count) {}
};

// The reporter that does nothing: the state's reporter until a user interface sets one.
Reporter& silent_reporter();

}  // namespace kolv
