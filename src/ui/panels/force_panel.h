#pragma once
// The force panel: drag, lift and moment on the chosen surface from the surface force
// sums of the current sample, in SI, US engineering or non-dimensional form, refreshed
// every time step while there are surfaces.
#include <cstdint>

#include "results/results_state.h"
#include "ui/panels/panel_layout.h"
#include "ui/toolkit/dialog.h"

namespace kolv {

class Toolkit;

// Drag, lift and moment (c/w about the origin) as the panel of the current units shows
// them: N per metre width and N.m (the total drag in axially symmetric flow), lbf and
// ft.lbf (per foot width in plane flow), or coefficients on the reference value. The
// drag of plane flow shown in full is doubled in SI and US. valid is false while there
// is no sample time or no stream speed to refer to.
struct ForceValues {
  bool valid = false;
  double drag = 0, lift = 0, moment = 0;
};
ForceValues force_values(const ResultsLevel& s);

// The numbers a panel field shows, written only when their text would change: a value
// that rounds to the shown digits again is not formatted anew.
class ShownNumber {
 public:
  // Sets the field of the current dialog to v in the format with `digits` significant
  // digits ("(G11.4)" and 4) unless v still rounds to the shown text.
  void show(Dialog& d, int32_t field, double v, const char* format, int digits);
  void forget() { known_ = false; }

 private:
  bool known_ = false;
  double lo_ = 0, hi_ = 0;  // values in [lo_, hi_] show the same text
};

class ForcePanel {
 public:
  // The panel of the current units is raised when it is not the one on top; a first
  // refresh in non-dimensional units asks for the reference length (plane flow, dialog
  // 138) or area (axially symmetric, 136). An entry that is not positive is refused
  // and the units go back to `previous_units`. Returns false when the units went back.
  bool refresh(ResultsLevel& s, Toolkit& ui, const PanelLayout& layout, Units previous_units);
  // The values must be written again (another surface, another panel on top).
  void forget();

 private:
  bool ask_reference(ResultsLevel& s, Toolkit& ui);

  int32_t raised_ = 0;
  ShownNumber shown_[3];
};

}  // namespace kolv
