/*
 * Brings stream molecules into the flow once per entry interval. For each boundary segment and
 * species, a whole number of molecules is taken from the stored rate, each is placed on the
 * segment, thinned by its radial weight and matched to an active cell, and only then is it created
 * with a velocity biased towards the inside. The rates and speed ratios read here must have been
 * set at zero time. The unused fraction of a rate is kept in the engine state between passes.
 */
#include "engine/entry.h"

#include <cmath>

#include "engine/engine_state.h"
#include "engine/equilibrium.h"
#include "engine/store.h"
#include "geometry/cell_location.h"

namespace kolv {

namespace {

// Active cell of (x, y), moving the point inward by the tolerance at most 19 times;
// 0 when it stays outside every active cell.
int32_t entry_cell(const EngineLevel& s, int32_t side, float& x, float& y) {
  // x and y are references, so the molecule is later stored at the shifted point that was found to
  // lie in the cell.
  const float tol = s.geom.GEOMETRY_TOLERANCE;
  const float step_x = side == SIDE_MIN_X ? tol : (side == SIDE_MAX_X ? -tol : 0.0f);
  const float step_y = side == SIDE_MIN_Y ? tol : (side == SIDE_MAX_Y ? -tol : 0.0f);
  for (int32_t tries = 0;; ++tries) {
    int32_t n = 0;
    FIND_CELL(s, n, x, y);
    const int32_t c = n > 0 ? s.geom.ICELL(2, n) : 0;
    if (c > 0 || tries == 19) return c;
    x += step_x;
    y += step_y;
  }
}

// Normal speed ratio q into the flow: density proportional to q exp(-(q - s)^2).
float normal_speed_ratio(EngineLevel& s, int32_t sp, int32_t side) {
  // Acceptance-rejection: p is scaled to reach exactly 1 at its peak, q = a2 / 2. For sr = 0, a2
  // is 1.414 and a3 is 0.5, so p(0.707) = 1. The range stops 3 either side of sr and never goes
  // below 0, since only inward speeds enter.
  const float sr = s.eng.SIDE_SPEED_RATIO(1, sp, side);
  const float a2 = s.eng.SIDE_SPEED_RATIO(2, sp, side);
  const float a3 = s.eng.SIDE_SPEED_RATIO(3, sp, side);
  const float lower = sr - 3.0f > 0.0f ? sr - 3.0f : 0.0f;
  const float upper = sr >= 0.0f ? sr + 3.0f : 3.0f;
  for (;;) {
    const float q = lower + s.rf() * (upper - lower);
    const float p = (2.0f * q / a2) * std::exp(a3 - (q - sr) * (q - sr));
    if (s.rf() < p) return q;
  }
}

// Creates one entering molecule of species sp at (x, y) in cell c through side k.
void enter_molecule(EngineLevel& s, int32_t sp, int32_t k, int32_t c, float x, float y) {
  EngineState& e = s.eng;
  make_room(s);
  s.count.TOTAL_ENTERED += 1.0;
  const int32_t m = ++s.count.MOLECULE_COUNT;
  e.MOL_POS(1, m) = x;
  e.MOL_POS(2, m) = y;
  const float vmp = e.VMP(sp);
  const float qn = vmp * normal_speed_ratio(s, sp, k);
  float a = 0, b = 0;
  NORMAL_PAIR(s, a, b, vmp);
  // The normal component already contains the stream through the speed ratio, so only the
  // tangential one has the stream velocity added.
  if (k <= 2) {
    e.MOL_VEL(MV_U, m) = k == 1 ? qn : -qn;
    e.MOL_VEL(MV_V, m) = a + s.cas.STREAM_V;
  } else {
    e.MOL_VEL(MV_V, m) = k == 3 ? qn : -qn;
    e.MOL_VEL(MV_U, m) = a + s.cas.STREAM_U;
  }
  e.MOL_VEL(MV_W, m) = b;
  sample_internal_energies(s, m, sp, s.cas.STREAM_TEMPERATURE);
  if (carries_species(e)) e.MOL_IDX(MI_SPECIES, m) = sp;
  // The entry moment is uniform over the last interval, then spread by the cell's own half
  // interval.
  const float t0 = s.clock.FLOW_TIME - s.rf() * s.clock.ENTRY_INTERVAL;
  e.MOL_TIME(m) = t0 + (2.0f * s.rf() - 1.0f) * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c);
  e.MOL_IDX(MI_CELL, m) = c;
  ADD_TO_CELL(s, c, m);
}

// One entry pass over segment l for species sp.
void enter_segment(EngineLevel& s, int32_t l, int32_t sp) {
  EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const CaseParams& p = s.cas;
  const int32_t k = g.ENTR_SIDE(l);
  // The fraction carried makes the long-run mean exact: 2.4 per interval with 0.7 carried gives
  // 3.1, so 3 enter and 0.1 stays.
  const float rate = e.ENTRY_RATE(2, sp, l) + e.ENTRY_RATE(1, sp, l);
  const int32_t n = static_cast<int32_t>(rate);
  e.ENTRY_RATE(2, sp, l) = rate - static_cast<float>(n);
  const float x1 = g.ENTR(1, l), y1 = g.ENTR(2, l), extent = g.ENTR(5, l);
  const bool axi = s.sw.AXISYMMETRIC == 1, weighted = s.sw.RADIAL_WEIGHTING == 1;
  const bool disturbed = s.sw.DISTURBANCE_BOUNDARY == 1;
  for (int32_t i = 1; i <= n; ++i) {
    // Molecule i falls at random within the i-th of n equal strips. On sides 1 and 2 in axially
    // symmetric flow the strips are equal in radius squared, hence equal in area.
    const float share = (static_cast<float>(i) - s.rf()) * extent / static_cast<float>(n);
    float x = x1, y = y1;
    if (k <= 2) y = axi ? std::sqrt(y1 * y1 + share) : y1 + share;
    else x = x1 + share;
    if (weighted && s.rf() > 1.0f / radial_weight(p, y)) continue;
    if (disturbed && k == 1) {
      int32_t j = static_cast<int32_t>((y - p.YMIN) / g.CELL_WIDTH_Y + 1.0f);
      // A point on the far edge would give one division too many.
      if (j > p.Y_DIVISIONS) j = p.Y_DIVISIONS;
      x += static_cast<float>(g.NDISP(1, j)) * g.CELL_WIDTH_X + 10.0f * g.GEOMETRY_TOLERANCE;
    }
    if (disturbed && k == 4) {
      int32_t ii = static_cast<int32_t>((x - p.XMIN) / g.CELL_WIDTH_X + 1.0f);
      if (ii > p.X_DIVISIONS) ii = p.X_DIVISIONS;
      y -= static_cast<float>(g.NDISP(4, ii)) * g.CELL_WIDTH_Y + 10.0f * g.GEOMETRY_TOLERANCE;
    }
    const int32_t c = entry_cell(s, k, x, y);
    if (c == 0) {
      s.count.ROUNDOFF_REMOVALS += 1;
      continue;
    }
    enter_molecule(s, sp, k, c, x, y);
  }
}

}  // namespace

void STREAM_ENTRY(EngineLevel& s) {
  Clocks& k = s.clock;
  // The interval must be positive for this loop to end; a long step makes several passes.
  while (k.ENTRY_TIME < k.FLOW_TIME) {
    for (int32_t l = 1; l <= s.geom.ENTRY_SEGMENT_COUNT; ++l)
      for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) enter_segment(s, l, sp);
    k.ENTRY_TIME += k.ENTRY_INTERVAL;
  }
}

}  // namespace kolv
