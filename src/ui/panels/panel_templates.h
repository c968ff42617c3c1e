#pragma once
// The in-run panels' templates: output files, progressive log and unit selector
// (templates_panels.cpp), the force panels
// (templates_force.cpp) and the point-query panels and dialogs (templates_query.cpp).
#include "ui/toolkit/templates.h"

namespace kolv {

// The output-file panel, the progressive log and the unit selector.
void add_panel_templates(TemplateTable& table);
// The force panels of the five layouts in three unit systems, and the reference
// dialogs 136 and 138.
void add_force_templates(TemplateTable& table);
// The point-query panels (125, 141, 142) and dialogs (122, 139, 140).
void add_query_templates(TemplateTable& table);

}  // namespace kolv
