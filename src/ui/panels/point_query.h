#pragma once
// The point query: the flow properties of the cell at a point of the flowfield display,
// shown in the point-query panel of the unit system (large layouts) or in a modal
// dialog that pauses the run until its button is pressed (small layout).
#include <cstdint>
#include <vector>

#include "results/results_state.h"

namespace kolv {

class Toolkit;

// How the point was mirrored into the working section before the query: 1 as clicked,
// 2 from the lower-half display (y' = YMAX + YMIN - y), 3 from below the axis of the
// full-flow display (y' = -y).
enum QueryMirror : int { AS_CLICKED = 1, LOWER_HALF = 2, BELOW_AXIS = 3 };

struct QueryField {
  int32_t field;
  float value;
};

// The panel fields of the query of `cell` at (x, y) in the unit system `units` (1 SI,
// 2 US engineering, 3 non-dimensional): position, velocity (speed ratio and flow angle
// when non-dimensional), Mach number, pressure, number density, density and the
// temperatures; the large layouts add the percentage of QUERY_SPECIES and the ratio of
// mean collision separation to mean free path. The vibrational temperature is left out
// for a gas without vibration; a temperature of 0 K (none sampled) is NaN, shown blank.
std::vector<QueryField> query_fields(const ResultsLevel& s, int32_t cell, float x, float y, Units units, bool large);

// The dialog of the query in the layout and unit system: 125, 141, 142 (large), 122,
// 139, 140 (small) for SI, US and non-dimensional units.
int32_t query_dialog(int32_t screen_class, Units units);

// Queries the cell at the flow point (x, y): nothing when the point is in no cell with
// enough samples. Otherwise keeps the point as the one marked in every flowfield
// drawing and draws the flowfield again when it has been drawn, fills the panel of UNIT_DISPLAY with
// the fields in "(G13.4)" and raises it, or in the small layout shows the dialog modally.
// Returns true when the point was queried.
bool point_query(ResultsLevel& s, Toolkit& ui, float x, float y, int mirror);

}  // namespace kolv
