/*
 * Resets the panel choices by copying them from a freshly constructed DisplayState, whose
 * initialisers hold the defaults.
 */
#include "results/display_state.h"

namespace kolv {

void set_default_selections(DisplayState& d) {
  const DisplayState start;
  // Copying cur and prev together keeps the reset from looking like a change; fields not copied
  // here keep their values.
  for (Selection DisplayState::*s :
       {&DisplayState::FLOW_PROPERTY, &DisplayState::SURFACE_PROPERTY, &DisplayState::HEAT_COMPONENTS,
        &DisplayState::SURFACE_NUMBER, &DisplayState::FORCE_SURFACE, &DisplayState::FLOW_SPECIES,
        &DisplayState::SURFACE_SPECIES, &DisplayState::REACTION_TYPE, &DisplayState::FLOW_SCALE,
        &DisplayState::SURFACE_SCALE, &DisplayState::COLOUR_MAP, &DisplayState::BACKGROUND,
        &DisplayState::QUERY_SPECIES})
    d.*s = start.*s;
  d.TECPLOT_OUTPUT = start.TECPLOT_OUTPUT;
  d.DISPLAY_HALF = start.DISPLAY_HALF;
}

}  // namespace kolv
