/*
 * Turns the force sums of the chosen surface into drag, lift and moment in the units shown, and
 * keeps a panel displaying them. A refresh settles the units first, asking for a reference value
 * when coefficients need one, then raises the panel if another was on top, and writes the numbers
 * last. Each number remembers the interval of values that share its text, so a steady result is
 * not rewritten; raising a panel clears that memory.
 */
#include "ui/panels/force_panel.h"

#include <algorithm>
#include <cmath>

#include "ui/panels/panel_templates.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

ForceValues force_values(const ResultsLevel& s) {
  ForceValues f;
  const DisplayState& d = s.display;
  const float speed = s.cas.STREAM_SPEED;
  const double t = static_cast<double>(s.clock.FLOW_TIME) - s.count.SAMPLE_START_TIME;
  // The negated comparison also catches a time that is NaN; returning here leaves valid false.
  if (speed < 1e-5f || !(t > 1e-10)) return f;
  if (d.UNIT_DISPLAY == Units::NonDimensional && !(d.REFERENCE_VALUE > 0)) return f;
  const int32_t k = d.FORCE_SURFACE.cur;
  const double a = s.cas.FNUM / t;
  const double fx = a * s.eng.SURF_FORCE_SAMPLE(FS_X, k), fy = a * s.eng.SURF_FORCE_SAMPLE(FS_Y, k);
  const double ex = s.cas.STREAM_U / speed, ey = s.cas.STREAM_V / speed;
  f.drag = fx * ex + fy * ey;
  // Lift acts along the stream direction turned a quarter turn counter-clockwise: a stream along
  // +x gives drag fx and lift fy.
  f.lift = fy * ex - fx * ey;
  f.moment = a * s.eng.SURF_FORCE_SAMPLE(FS_MOMENT, k);
  const bool plane = s.sw.AXISYMMETRIC == 0;
  if (d.UNIT_DISPLAY == Units::US) {
    // In plane flow 100 N per metre width becomes 100 * 0.224809 * 0.3048, about 6.85 lbf per foot
    // width.
    const double width = plane ? 0.3048 : 1.0;  // per foot width
    f.drag *= 0.224809 * width;
    f.lift *= 0.224809 * width;
    f.moment *= 0.737562 * width;
  }
  if (d.UNIT_DISPLAY == Units::NonDimensional) {
    const double q = 0.5 * s.cas.STREAM_MASS_DENSITY * speed * speed * d.REFERENCE_VALUE;
    f.drag /= q;
    f.lift /= q;
    // q already contains the reference value, so in plane flow the moment is divided by the length
    // squared.
    f.moment /= d.REFERENCE_VALUE * q;
  } else if (plane && d.DISPLAY_HALF == HALF_FULL) {
    f.drag *= 2;  // both halves of the symmetric flow
  }
  f.valid = true;
  return f;
}

// The text of a value in a G format depends only on the value rounded to its
// significant digits: the interval of values that round to the same digits, within the
// same decade, shows the same text.
void ShownNumber::show(Dialog& d, int32_t field, double v, const char* format, int digits) {
  if (known_ && v >= lo_ && v <= hi_) return;
  d.set_real(field, v, format);
  known_ = true;
  const double a = std::fabs(v);
  if (a == 0 || !std::isfinite(a)) {
    // Zero matches only zero again, while NaN equals nothing and is therefore written every time.
    lo_ = hi_ = v;
    return;
  }
  // log10 can round across a power of ten, so two corrections restore decade <= a < 10 * decade.
  // With 4 digits, 123.44 gives decade 100, step 0.1 and m 1234: values between 123.35 and 123.45
  // keep the text.
  double decade = std::pow(10.0, std::floor(std::log10(a)));
  if (decade > a) decade /= 10;
  if (decade * 10 <= a) decade *= 10;
  const double step = decade * std::pow(10.0, 1 - digits);
  const double m = std::nearbyint(a / step);
  // Strictly inside the rounding interval, so that a tie never counts as shown.
  const double lo = std::max((m - 0.5) * step, decade) * (1 + 1e-12);
  const double hi = std::min((m + 0.5) * step, decade * 10) * (1 - 1e-12);
  lo_ = v > 0 ? lo : -hi;
  hi_ = v > 0 ? hi : -lo;
}

void ForcePanel::forget() {
  raised_ = 0;
  for (ShownNumber& n : shown_) n.forget();
}

bool ForcePanel::ask_reference(ResultsLevel& s, Toolkit& ui) {
  DisplayState& d = s.display;
  const bool plane = s.sw.AXISYMMETRIC == 0;
  const int32_t n = plane ? DLG_CHARACTERISTIC_LENGTH : DLG_CHARACTERISTIC_AREA;
  ui.load_dialog(n).set_radio(REFERENCE_METRIC);
  ui.show_dialog(d.DIALOG_X + 35, d.DIALOG_Y + 210, REFERENCE_ENTRY, ShowMode::Modal);
  const Dialog& r = ui.select_dialog(n);
  const float v = r.read_real(REFERENCE_ENTRY);
  const bool imperial = r.read_radio(REFERENCE_METRIC) == 2;  // feet, square feet
  ui.unload_dialog(n);
  if (!(v > 0)) {
    ui.message_box(plane ? "The characteristic length must be greater than zero"
                         : "The characteristic area must be greater than zero",
                   "Data Error", Icon::Exclamation);
    return false;
  }
  d.REFERENCE_ENTERED = v;
  // Held in metres or square metres whatever was typed: 2 ft is stored as 0.6096, while
  // REFERENCE_ENTERED stays 2 for the panel.
  d.REFERENCE_VALUE = v * (imperial ? (plane ? 0.3048f : 0.092903f) : 1.0f);
  return true;
}

bool ForcePanel::refresh(ResultsLevel& s, Toolkit& ui, const PanelLayout& layout, Units previous_units) {
  DisplayState& d = s.display;
  const bool coefficients = d.UNIT_DISPLAY == Units::NonDimensional;
  if (coefficients && d.REFERENCE_VALUE < 0 && !ask_reference(s, ui)) {
    // SI stands in when the previous units were non-dimensional too, since going back to those
    // would ask again at the next refresh.
    d.UNIT_DISPLAY = previous_units == Units::NonDimensional ? Units::SI : previous_units;
    return false;
  }
  const int32_t n = layout.force[code_of(d.UNIT_DISPLAY)];
  Dialog& p = ui.select_dialog(n);
  if (raised_ != n) {
    // forget() zeroes raised_, so it must come before the assignment.
    forget();
    raised_ = n;
    if (coefficients && layout.large) p.set_real(FORCE_REFERENCE, d.REFERENCE_ENTERED, "(G13.5)");
    ui.show_dialog(layout.force_x, layout.force_y, 0, ShowMode::Modeless);
  }
  const ForceValues f = force_values(s);
  // Without valid forces the fields keep what they show; true still tells the caller that the
  // units stand.
  if (!f.valid) return true;
  const char* format = coefficients ? "(G11.3)" : "(G11.4)";
  const int digits = coefficients ? 3 : 4;
  shown_[0].show(p, FORCE_DRAG, f.drag, format, digits);
  if (layout.lift_shown) {
    shown_[1].show(p, FORCE_LIFT, f.lift, format, digits);
    shown_[2].show(p, FORCE_MOMENT, f.moment, format, digits);
  }
  return true;
}

}  // namespace kolv
