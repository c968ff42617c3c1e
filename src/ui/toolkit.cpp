/*
 * Looks dialog templates up by number and keeps the loaded dialogs of a toolkit. load_dialog
 * builds a Dialog from its template on the first request and makes it the current one;
 * select_dialog and current work on dialogs already loaded and throw FatalError otherwise.
 */
#include "ui/toolkit.h"

#include <iostream>

#include "core/errors.h"
#include "ui/templates.h"

namespace kolv {

// ---- the template registry: every family of templates is added here once.

namespace {
const TemplateTable& registry() {
  static const TemplateTable table = [] {
    TemplateTable t;
    add_run_templates(t);
    return t;
  }();
  return table;
}
}  // namespace

void add_template(TemplateTable& table, DialogTemplate t) {
  // Copied first, since t may have been moved from when the message is built.
  const int32_t n = t.number;
  if (!table.emplace(n, std::move(t)).second)
    throw FatalError("DIALOG TEMPLATE " + std::to_string(n) + " IS DEFINED TWICE");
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
  if (poll_event().kind == Event::Close) throw RunEnded();
}

Dialog& Toolkit::load_dialog(int32_t number) {
  // A dialog that is already loaded is kept as it stands, not rebuilt from its template.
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

void Toolkit::unload_dialog(int32_t number) {
  if (!loaded(number)) return;
  // Called before the erase, so the dialog still exists during the call. Afterwards, references to
  // it returned earlier are dangling.
  dialog_unloading(number);
  dialogs_.erase(number);
  if (current_ == number) current_ = 0;
}

Dialog& Toolkit::current() {
  if (!loaded(current_)) throw FatalError("NO DIALOG IS LOADED");
  return *dialogs_.at(current_);
}

}  // namespace kolv
