#pragma once
// The dialog templates as data, one function per family of dialogs. Each adds its
// templates to the table; toolkit.cpp lists the families that make up the registry.
#include <cstdint>
#include <map>

#include "ui/dialog.h"

namespace kolv {

using TemplateTable = std::map<int32_t, DialogTemplate>;

// Adds a template; a fatal error when its number is already taken.
void add_template(TemplateTable& table, DialogTemplate t);

// Run Type, Program Options, Type of Information, the information texts and the
// Non-standard Program Options (templates_run.cpp).
void add_run_templates(TemplateTable& table);

}  // namespace kolv
