#pragma once
// The general case data file VESKD.DAT: reading it into the state, building the points
// of surfaces given by line and arc segments, the layer weights, and the line-by-line
// summary VESKD.TXT.
#include <cstdint>
#include <string>
#include <vector>

#include "case/case_state.h"

namespace kolv {

struct SurfacePoint {
  float x, y;
};

// Bounds of a meaningful case, checked by the readers of KOLV.DAT and VESKD.DAT.
namespace case_limits {
constexpr float COORDINATE = 1.0e6f;   // m, any coordinate
constexpr float MIN_SIDE = 1.0e-7f;    // m, the shortest side of a working section
constexpr float DENSITY = 1.0e30f;     // 1/m3, stream number density
constexpr float TEMPERATURE = 1.0e6f;  // K, stream and wall temperatures
constexpr float SPEED = 1.0e5f;        // m/s, a velocity component
constexpr int32_t DIVISIONS = 100000;  // grid divisions in x or in y
constexpr int32_t POINTS = 1000000;    // points of one surface
}  // namespace case_limits

// A rectangle x0..x1, y0..y1.
struct Box {
  float x0, x1, y0, y1;
};

// What makes a working section unusable, "" when it is usable: a side shorter than
// MIN_SIDE, or too short for single precision to tell its ends apart well at their
// distance from the origin.
std::string section_problem(const Box& section);
// Whether a point lies outside the section by more than the rounding of its sides (a
// ten-thousandth of the section's longer side): a surface lies within the section or
// on its sides.
bool outside_section(const SurfacePoint& p, const Box& section);

// A line (type 1) or a circular arc traversed clockwise (2) or anticlockwise (-2).
struct Segment {
  int32_t type = 1;
  float xc = 0, yc = 0;  // centre of an arc
  float xs = 0, ys = 0;  // start point
  float xe = 0, ye = 0;  // end point
};

// The angle of the point (x, y) seen from the centre (xc, yc), from 0 to 2 pi.
float arc_angle(float x, float y, float xc, float yc);

// The points that segment k (from 1) of surface s contributes when it is given point
// count n: the first segment gives its start point and n - 1 further points, a later
// one n points, the last being its end point. An arc sweeps from its start to its end
// in its own sense; an arc that ends where it starts is a full circle in either sense.
// An arc whose ends are not on one circle, or whose start is its centre, ends the run.
std::vector<SurfacePoint> segment_points(const Segment& seg, int32_t s, int32_t k, int32_t n);

// Relative thicknesses of the cell layers over a surface with `layers` layers whose
// outermost layer is `ratio` times thicker than the one next to the surface.
std::vector<int32_t> layer_weights(int32_t layers, int32_t ratio);

// Allocates the per-surface input of the case data for ns surfaces (point counts,
// temperatures, velocities, surface-region depths, layer counts and outer-layer ratios).
void allocate_surface_input(SurfaceInput& surf, int32_t ns);

// Reads the general case data from `dat_path` into the state, loads the gas, writes the
// summary to `txt_path` (only when the whole file has been read) and finishes the gas.
void read_case_data(CaseLevel& s, const std::string& dat_path, const std::string& txt_path);

// read_case_data of VESKD.DAT and VESKD.TXT in the current directory.
void READ_CASE_DATA(CaseLevel& s);

}  // namespace kolv
