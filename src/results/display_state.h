#pragma once
// Screen layout and the selections made on the in-run panels. A selection with a
// previous copy detects a change by comparing the value read from its panel with it.
#include <cstdint>

#include "case/case_state.h"
#include "core/array.h"

namespace kolv {

struct Selection {
  int32_t cur = 1;
  int32_t prev = 1;
  void set(int32_t v) { cur = prev = v; }
};

// DISPLAY_HALF: what the displays show of a flow symmetric about y = 0 (the order of the
// force panel's radio buttons).
constexpr int32_t HALF_UPPER = 1, HALF_LOWER = 2, HALF_FULL = 3;
// STREAMLINE_CLEAR: the state of the Clear Streamlines button.
constexpr int32_t CLEAR_PRESSED = 1, CLEAR_IDLE = 2;
// TECPLOT_OUTPUT: the output panel's switch of the result files.
constexpr int32_t RESULT_FILES_OFF = 1, RESULT_FILES_ON = 2;

struct DisplayState {
  // Chosen once at start from the screen width.
  int32_t DIALOG_X = 0, DIALOG_Y = 0;  // window units of the wizard and panel dialogs
  int32_t SCREEN_CLASS = 1280;

  // The starting selections: scalar pressure nkT on a linear scale with colour map 1,
  // the pressure along surface 1 with all heat components, black background.
  Selection FLOW_PROPERTY{13, 13}, FLOW_SCALE, FLOW_SPECIES, COLOUR_MAP;
  Selection SURFACE_PROPERTY{2, 2}, SURFACE_SCALE, HEAT_COMPONENTS{2, 2}, SURFACE_NUMBER, SURFACE_SPECIES;
  Selection FORCE_SURFACE, QUERY_SPECIES, REACTION_TYPE, BACKGROUND;
  int32_t STREAMLINE_CLEAR = CLEAR_IDLE;
  int32_t STREAMLINE_COUNT = 0;    // stored streamline start points, 0..50
  float STREAMLINE_X[50] = {}, STREAMLINE_Y[50] = {};
  Units UNIT_DISPLAY = Units::SI;  // of the displays and panels
  int32_t DISPLAY_HALF = HALF_UPPER;  // not saved
  int32_t TECPLOT_OUTPUT = RESULT_FILES_ON;
  int32_t FILE_NUMBER = 1;         // number of the next screen or log file
  // User ranges of the flow plot at its last drawing (left, bottom, right, top), for
  // converting a click on the flowfield display into flow coordinates.
  float PLOT_X_LEFT = 0, PLOT_Y_BOTTOM = 0, PLOT_X_RIGHT = 0, PLOT_Y_TOP = 0;
  // The point last queried, in the working section, and whether it was clicked below
  // the axis of the full-flow display; marked in every flowfield drawing. Not saved.
  float QUERY_POINT_X = 0, QUERY_POINT_Y = 0;
  bool QUERY_SHOWN = false, QUERY_BELOW_AXIS = false;
  float REFERENCE_VALUE = 0;       // reference length (m) or area (sq m) of the coefficients; < 0 unset
  float REFERENCE_ENTERED = 0;     // the reference as the user entered it (metres or feet)
};

// The starting selections of a run (both copies): flow property 13, surface property 2,
// all heat components, Tecplot output enabled, 1 for the others.
void set_default_selections(DisplayState& d);

}  // namespace kolv
