/*
 * Hands six template family functions to the toolkit's registry, in the order listed, on the first
 * call.
 */
#include "run/dialog_families.h"

#include "ui/dialogs/run_templates.h"
#include "ui/displays/selector_templates.h"
#include "ui/panels/panel_templates.h"
#include "ui/wizard/wizard_templates.h"

namespace kolv {

void register_dialog_families() {
  // The initialiser runs once, even with concurrent callers; if it throws, the next call tries
  // again.
  static const bool registered = [] {
    for (TemplateFamily family : {add_run_templates, add_selector_templates, add_panel_templates,
                                  add_force_templates, add_query_templates, add_wizard_templates})
      register_template_family(family);
    return true;
  }();
  (void)registered;
}

}  // namespace kolv
