/*
 * Holds the run-time values of a dialog as text and on/off flags, one state per template control
 * at the same index. Calls by field number go through index_of to that index, and the numeric
 * setters and getters convert to and from the stored text, so what the user typed stays as typed
 * until it is read. Radio groups are not stored but found each time from the group marks. The
 * setters here raise the revision.
 */
#include "ui/toolkit/dialog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/textio.h"

namespace kolv {

namespace {

// An empty string counts as blank too, since nothing but blanks is found in it.
bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A real in a field when the program gives no format: six significant digits, and a
// decimal point always shown so that a whole number still reads as a real ("20.0").
std::string plain_real(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  std::string s = buf;
  // An exponent already marks a real, and the n catches "nan" and "inf": 20 becomes "20.0", but
  // 1000000 stays "1e+06".
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

bool numeric_entry(const std::string& t, bool integer) {
  if (blank(t)) return true;
  const char* begin = t.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  errno = 0;
  const double v = integer ? static_cast<double>(std::strtol(begin, &end, 10)) : std::strtod(begin, &end);
  // A real that overflows comes back infinite and fails isfinite; strtol instead returns a finite
  // limit, so only errno shows its overflow.
  if (end == begin || !std::isfinite(v) || (integer && errno == ERANGE)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left over refuses the entry: "2.5" in an integer field stops at the point.
  return *end == '\0';
}

bool numeric_kind(ControlKind k) {
  return k == ControlKind::IntField || k == ControlKind::RealField || k == ControlKind::DoubleField ||
         k == ControlKind::IntSpin;
}

size_t Dialog::refused_field() const {
  const auto& c = tmpl_->controls;
  for (size_t i = 0; i < c.size(); ++i)
    if (numeric_kind(c[i].kind) && state_[i].enabled &&
        !numeric_entry(state_[i].text, c[i].kind == ControlKind::IntField || c[i].kind == ControlKind::IntSpin))
      return i;
  return c.size();
}

// The index must be that of a control, so a refused_field result equal to size() must not be
// passed here.
std::string Dialog::entry_refusal(size_t i) const {
  const auto& c = tmpl_->controls;
  // The field's label: the nearest static text to its left on its row.
  std::string label;
  int gap = 1 << 30;
  for (const ControlTemplate& t : c) {
    // The vertical extents need only overlap; a label of height 0 is taken as one unit high.
    const bool row = t.y < c[i].y + c[i].h && c[i].y < t.y + std::max(t.h, 1);
    // Distance runs between left edges: for a field at x 100, labels at 10 and 60 give gaps 90 and
    // 40, and the second wins.
    if ((t.kind == ControlKind::Text || t.kind == ControlKind::CentredText) && row && t.x < c[i].x &&
        c[i].x - t.x < gap) {
      gap = c[i].x - t.x;
      label = t.text;
    }
  }
  const bool integer = c[i].kind == ControlKind::IntField || c[i].kind == ControlKind::IntSpin;
  const std::string where = "\"" + tmpl_->caption + "\", " + (label.empty() ? "field " + std::to_string(c[i].field)
                                                                            : "\"" + label + "\"");
  return where + ": \"" + state_[i].text + "\" is not a number; " +
         (integer ? "a whole number is expected" : "a number is expected, with a decimal point (such as 1.5 or 2.5E-3)");
}

// Only a pointer to the template is kept, so the template must outlive the dialog and keep its
// controls unchanged.
Dialog::Dialog(const DialogTemplate& t) : tmpl_(&t), state_(t.controls.size()) {
  for (size_t i = 0; i < state_.size(); ++i) state_[i].text = t.controls[i].text;
}

// With duplicate field numbers the first control in template order is taken.
size_t Dialog::index_of(int32_t field) const {
  const auto& c = tmpl_->controls;
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].field == field) return i;
  throw FatalError("DIALOG " + std::to_string(tmpl_->number) + " HAS NO FIELD " + std::to_string(field));
}

// ---- radio groups: a group starts at a marked control (the first control always
// starts one) and runs over the following controls up to the next group start.

size_t Dialog::group_begin(size_t i) const {
  while (i > 0 && !tmpl_->controls[i].group_start) --i;
  return i;
}

size_t Dialog::group_end(size_t i) const {
  const auto& c = tmpl_->controls;
  // Starting after i keeps a control that itself opens the group from ending it.
  size_t j = i + 1;
  while (j < c.size() && !c[j].group_start) ++j;
  return j;
}

void Dialog::set_on_at(size_t i, bool on) {
  const auto& c = tmpl_->controls;
  // Only switching on clears the group; switching a radio off can leave none on.
  if (c[i].kind == ControlKind::Radio && on) {
    const size_t end = group_end(i);
    for (size_t j = group_begin(i); j < end; ++j)
      if (c[j].kind == ControlKind::Radio) state_[j].on = false;
  }
  state_[i].on = on;
  ++revision_;
}

void Dialog::set_radio(int32_t field) { set_on_at(index_of(field), true); }

int32_t Dialog::read_radio(int32_t field) const {
  const auto& c = tmpl_->controls;
  const size_t i = index_of(field);
  const size_t end = group_end(i);
  int32_t position = 1;
  for (size_t j = group_begin(i); j < end; ++j) {
    if (c[j].kind == ControlKind::Radio && state_[j].on) return position;
    // For a radio, a spin and a selected radio, the position goes 1, 2, 4, so 4 is returned.
    position += c[j].kind == ControlKind::IntSpin ? 2 : 1;
  }
  return 0;
}

void Dialog::set_check(int32_t field, bool on) { set_on_at(index_of(field), on); }
bool Dialog::read_check(int32_t field) const { return state_[index_of(field)].on; }

// ---- fields

void Dialog::set_int(int32_t field, int32_t v) { set_text(field, std::to_string(v)); }

void Dialog::set_real(int32_t field, double v, const std::string& format) {
  set_text(field, format.empty() ? plain_real(v) : format_fortran(v, format));
}

void Dialog::set_double(int32_t field, double v, const std::string& format) {
  if (!format.empty()) {
    set_text(field, format_fortran(v, format));
    return;
  }
  char buf[40];
  // Fifteen digits show 0.1 as "0.1"; a whole number gets no decimal point here.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  set_text(field, buf);
}

void Dialog::set_text(int32_t field, const std::string& text) {
  state_[index_of(field)].text = text;
  ++revision_;
}

int32_t Dialog::read_int(int32_t field) const {
  const std::string& t = read_text(field);
  if (blank(t)) return BLANK_FIELD;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || !std::isfinite(v)) return BLANK_FIELD;
  // Clamped before the cast, because converting an out-of-range double is undefined; the fraction
  // is cut, so "2.7" reads as 2.
  return static_cast<int32_t>(std::fmax(std::fmin(v, 2147483647.0), -2147483648.0));
}

double Dialog::read_double(int32_t field) const {
  const std::string& t = read_text(field);
  if (blank(t)) return BLANK_FIELD;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end == t.c_str() ? BLANK_FIELD : v;
}

// -999 is exact in a float, so comparing with BLANK_FIELD still works.
float Dialog::read_real(int32_t field) const { return static_cast<float>(read_double(field)); }

// The reference is to the stored text, so a later change of the field shows through it.
const std::string& Dialog::read_text(int32_t field) const { return state_[index_of(field)].text; }

// A disabled field keeps its text but is passed over by refused_field.
void Dialog::enable(int32_t field, bool on) {
  state_[index_of(field)].enabled = on;
  ++revision_;
}

bool Dialog::enabled(int32_t field) const { return state_[index_of(field)].enabled; }

}  // namespace kolv
