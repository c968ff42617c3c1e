#pragma once
// Streamlines over the flowfield display: paths through the sampled velocity field of
// the cells, traced forwards and backwards from a start point the user right-clicked.
// Up to 50 start points are stored (and kept in the restart files); the flowfield
// display redraws their streamlines every time it is drawn.
#include <cstdint>
#include <vector>

#include "results/results_state.h"

namespace kolv {

class Canvas;

constexpr int32_t MAX_STREAMLINES = 50;
constexpr int32_t MAX_STREAMLINE_STEPS = 1001;  // drawn steps in each direction

// The active cell at (x, y) when the point lies in the working section and its cell is
// found and has enough samples to show its flow (its sampled count above 2 SAMPLE_COUNT or
// above 40); 0 otherwise.
int32_t usable_cell(const ResultsLevel& s, float x, float y);

struct FlowPoint {
  float x, y;
};

// The two halves of a streamline in flow coordinates, each beginning at the start
// point and holding one more point than it has drawn steps. Both are empty when the
// start cell is not usable; the backward half is empty when the forward trace ran into
// a thinly sampled slow cell, which ends the whole streamline.
struct StreamlineTrace {
  std::vector<FlowPoint> forward, backward;
};

// The trace from (x0, y0). Each step is one cell width (or height) along the larger
// component of the mean of the velocities at the step's start and at a first estimate
// of its end, so the path follows the flow's curvature; a step stops the trace when it
// leaves the working section or the flow, or when it turns back behind the start point
// in the main direction of the start cell's velocity.
StreamlineTrace trace_streamline(const ResultsLevel& s, float x0, float y0);

// Makes the flow plot of the last flowfield drawing (window fractions x 0.5 to 1.0,
// y 0.1 to 0.6, with its plot bounds) the canvas's plotting area and user ranges, so
// that a point or streamline lands where the flow is shown whatever was drawn since.
// False while the flowfield has not been drawn.
bool select_flow_plot(const ResultsLevel& s, Canvas& c);

// Draws the streamline from (x0, y0) in colour 0 into the flow plot, whose plotting
// area and user ranges must be current; the lower-half display shows it mirrored.
void draw_streamline(const ResultsLevel& s, Canvas& c, float x0, float y0);

// Draws the streamlines of all stored start points.
void draw_stored_streamlines(const ResultsLevel& s, Canvas& c);

// Stores a start point; false (nothing stored) when 50 are stored already.
bool store_streamline_start(DisplayState& d, float x, float y);

}  // namespace kolv
