#pragma once
// Straight lines stored as three coefficients (a, b, c) built from two points P1, P2:
// a = y2 - y1, b = x1 - x2, c = y1 x2 - y2 x1. The value a x + b y + c is zero on the
// line, |P2 - P1| times the signed distance from it, and positive on the right-hand side
// of the direction from P1 to P2 (the flow side of a surface element).
#include <cstdint>

#include "core/array.h"

namespace kolv {

// Stores the line from (x1, y1) to (x2, y2) in column n of a (3, ...) array.
inline void set_line(Array2<float>& lines, int32_t n, float x1, float y1, float x2, float y2) {
  lines(1, n) = y2 - y1;
  lines(2, n) = x1 - x2;
  lines(3, n) = y1 * x2 - y2 * x1;
}

// The value of line n of a (3, ...) array (or of the first three entries of a wider one).
inline float line_value(const Array2<float>& lines, int32_t n, float x, float y) {
  return lines(1, n) * x + lines(2, n) * y + lines(3, n);
}

}  // namespace kolv
