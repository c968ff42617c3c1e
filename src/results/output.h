#pragma once
// The output step: the flow and surface property tables from the sample sums, the
// Tecplot files, the renewal of the cell time intervals and DTM, the clocks of the next
// output and sample, the once-only molecule increase and the drift test with its
// sample reset.
#include <cstdint>
#include <functional>

namespace kolv {

struct ResultsLevel;

// The whole output step, called by the time loop when FLOW_TIME passes NEXT_OUTPUT_TIME.
// `displays` draws the displays from the new property tables, while the sample they
// were built from still stands (the output step may reset it afterwards); none when
// nothing shows them.
void OUTPUT_STEP(ResultsLevel& s, const std::function<void()>& displays = {});

// VARS(., surface, j) of element `element` (the j-th of its surface) from the surface
// sample sums; area and distance along the surface as the geometry gives them.
void surface_element_properties(ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float area,
                                float distance);

// VAR(., c) of active cell c from its sample sums; volume and centroid as the geometry
// gives them (a volume of 0 or less marks a cell without flow, which gets the stream
// values). Returns the cell's flag: 1 when it is written to the flowfield file. Raises
// WORST_SEPARATION_RATIO when the cell is written and worse.
int32_t cell_properties(ResultsLevel& s, int32_t c, float volume, float x, float y);

// The columns of the surface file for element `element`, the j-th of its surface, from
// VARS and the strike counts (9 + SPECIES_COUNT values).
void surface_record(const ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float* rec);
// The columns of the flowfield file for active cell c, from VAR (16 + SPECIES_COUNT values).
void flowfield_record(const ResultsLevel& s, int32_t c, float* rec);

}  // namespace kolv
