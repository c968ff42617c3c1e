#pragma once
// The dialogs of the data entry wizard (templates_wizard.cpp).
#include "ui/toolkit/templates.h"

namespace kolv {

// The wizard's dialogs, metric and US twins.
void add_wizard_templates(TemplateTable& table);

}  // namespace kolv
