#pragma once
// The dialogs of the start of an execution (templates_run.cpp): the kind of run, the
// program options, the choice and display of the information texts, and the question
// about non-standard options.
#include "ui/toolkit/templates.h"

namespace kolv {

// Run Type, Program Options, Type of Information, the information texts and the
// Non-standard Program Options.
void add_run_templates(TemplateTable& table);

}  // namespace kolv
