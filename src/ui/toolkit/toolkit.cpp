/*
 * Keeps the registry of dialog templates and the dialogs a toolkit has loaded from it. Families
 * fill the registry through add_template, using ctl, dialog and the member builders; load_dialog
 * later looks a template up by number and builds a Dialog from it. Loading or selecting a dialog
 * makes it the current one, which current() returns, so a family must be registered before its
 * dialogs are loaded.
 */
#include "ui/toolkit/toolkit.h"

#include <iostream>

#include "core/errors.h"
#include "ui/toolkit/templates.h"

namespace kolv {

// ---- the template registry: empty until the families of dialogs are registered.

namespace {
TemplateTable& registry() {
  // Built on the first call, so registration does not depend on the order in which static objects
  // are initialised.
  static TemplateTable table;
  return table;
}
}  // namespace

void register_template_family(TemplateFamily family) { family(registry()); }

std::vector<int32_t> template_numbers() {
  std::vector<int32_t> numbers;
  for (const auto& entry : registry()) numbers.push_back(entry.first);
  return numbers;
}

void add_template(TemplateTable& table, DialogTemplate t) {
  // The number is copied first because t is moved into the emplace call and may be empty by the
  // time the error text is built.
  const int32_t n = t.number;
  if (!table.emplace(n, std::move(t)).second)
    throw FatalError("DIALOG TEMPLATE " + std::to_string(n) + " IS DEFINED TWICE");
}

ControlTemplate ctl(int32_t field, ControlKind kind, const char* text, bool group, int x, int y, int w, int h) {
  ControlTemplate c;
  c.field = field;
  c.kind = kind;
  c.text = text;
  c.group_start = group;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.hi = -1;  // no range
  return c;
}

DialogTemplate dialog(int32_t number, const char* caption, int w, int h, std::vector<ControlTemplate> c) {
  // Needs at least one control: front() of an empty list is undefined.
  c.front().group_start = true;
  return DialogTemplate{number, caption, w, h, std::move(c)};
}

DialogTemplate family_member(int32_t number, int w, int h, int member, const std::vector<FamilyRow>& rows) {
  std::vector<ControlTemplate> c;
  // Only a null text leaves a row out; an empty string still makes a control.
  for (const FamilyRow& r : rows)
    if (r.text[member]) c.push_back(ctl(r.field, r.kind, r.text[member], r.group, r.x, r.y, r.w, r.h));
  return dialog(number, "", w, h, std::move(c));
}

DialogTemplate pair_member(int32_t number, int w, int h, int member, const std::vector<PairRow>& rows) {
  std::vector<ControlTemplate> c;
  for (const PairRow& r : rows) {
    const int* a = r.at[member];
    if (r.text[member]) c.push_back(ctl(r.field, r.kind, r.text[member], r.group, a[0], a[1], a[2], a[3]));
  }
  return dialog(number, "", w, h, std::move(c));
}

void paint(DialogTemplate& t, std::initializer_list<int32_t> fields, Rgb fg, Rgb bg) {
  // Every control with a listed number is painted, so controls that share a field number all
  // change.
  for (ControlTemplate& c : t.controls)
    for (int32_t f : fields)
      if (c.field == f) c.fg = fg, c.bg = bg;
}

void set_range(DialogTemplate& t, int32_t field, int32_t lo, int32_t hi) {
  for (ControlTemplate& c : t.controls)
    if (c.field == field) c.lo = lo, c.hi = hi;
}

const DialogTemplate& dialog_template(int32_t number) {
  const auto it = registry().find(number);
  if (it == registry().end()) throw FatalError("THERE IS NO DIALOG TEMPLATE " + std::to_string(number));
  return it->second;
}

// ---- shared parts of every back-end

void message_to_stderr(const std::string& text, const std::string& title) {
  std::cerr << "KOLV message (" << title << "): " << text << std::endl;
}

void Toolkit::keep_alive() {
  // Takes one event per call and passes on nothing but a close, which leaves the caller as a
  // RunEnded exception.
  if (poll_event().kind == Event::Close) throw RunEnded();
}

// A dialog already loaded is returned as it stands, with its present values rather than the
// template's presets. An unknown number throws before current_ changes.
Dialog& Toolkit::load_dialog(int32_t number) {
  auto it = dialogs_.find(number);
  if (it == dialogs_.end())
    it = dialogs_.emplace(number, std::make_unique<Dialog>(dialog_template(number))).first;
  current_ = number;
  return *it->second;
}

Dialog& Toolkit::select_dialog(int32_t number) {
  const auto it = dialogs_.find(number);
  if (it == dialogs_.end()) throw FatalError("DIALOG " + std::to_string(number) + " IS NOT LOADED");
  current_ = number;
  return *it->second;
}

Dialog* Toolkit::find_dialog(int32_t number) {
  const auto it = dialogs_.find(number);
  return it == dialogs_.end() ? nullptr : it->second.get();
}

void Toolkit::unload_dialog(int32_t number) {
  if (!loaded(number)) return;
  // Called while the dialog still exists, so a back-end can still reach it; after the erase,
  // references to it dangle.
  dialog_unloading(number);
  dialogs_.erase(number);
  // No earlier dialog takes over: one must be loaded or selected before current() is used again.
  if (current_ == number) current_ = 0;
}

Dialog& Toolkit::current() {
  if (!loaded(current_)) throw FatalError("NO DIALOG IS LOADED");
  return *dialogs_.at(current_);
}

}  // namespace kolv
