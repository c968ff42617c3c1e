#pragma once
// The set-up as the user sees it: the reports of the case conversion, the geometry and
// the flow initialisation written on the main window, the cell-structure picture,
// message boxes and the keep-alive poll, all through the toolkit.
#include "core/reporter.h"
#include "results/results_state.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

class ToolkitReporter : public Reporter {
 public:
  ToolkitReporter(Toolkit& ui, const ResultsLevel& s) : ui_(ui), s_(s) {}

  void keep_alive() override { ui_.keep_alive(); }
  void message_box(const std::string& text, const std::string& title, Icon icon) override {
    ui_.message_box(text, title, icon);
  }
  void molecule_allowance(const CaseReport& r) override;
  void case_decisions(const CaseReport& r) override;
  void set_up_phase(const std::string& title) override;
  void flow_volume(float total) override;
  void cell_structure(const std::vector<uint8_t>& colour) override;
  void initial_molecules(int32_t count) override;

 private:
  Toolkit& ui_;
  const ResultsLevel& s_;
};

// Writes a text at a window position and returns where a value that follows it starts
// (150 units after the text's end).
int text_then_gap(Canvas& c, int x, int y, const std::string& text);

// The sentence that names the gas model of gas option 1..7.
const char* gas_model_text(int32_t option);

// The cell-structure picture: every cell in its colour, black outside the cells.
void SHOW_CELL_STRUCTURE(const ResultsLevel& s, Canvas& cv, const std::vector<uint8_t>& colour);

}  // namespace kolv
