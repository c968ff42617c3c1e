/*
 * Gives the display selections their starting values, ten of them 1 through a shared loop;
 * whatever it does not name keeps its value.
 */
#include "core/display_state.h"

namespace kolv {

void set_default_selections(DisplayState& d) {
  d.FLOW_PROPERTY.set(13);
  d.SURFACE_PROPERTY.set(2);
  d.HEAT_COMPONENTS.set(2);
  d.TECPLOT_OUTPUT = 2;
  for (Selection* s : {&d.SURFACE_NUMBER, &d.FORCE_SURFACE, &d.FLOW_SPECIES, &d.SURFACE_SPECIES, &d.REACTION_TYPE,
                       &d.FLOW_SCALE, &d.SURFACE_SCALE, &d.COLOUR_MAP, &d.BACKGROUND, &d.QUERY_SPECIES})
    s->set(1);
  d.DISPLAY_HALF = 1;
}

}  // namespace kolv
