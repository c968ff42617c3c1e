/*
 * Builds the running sums from which averages of the flow can be formed. A sample adds each
 * molecule's weighted velocity moments and internal energies to the row block of its cell and
 * species, then renews the per-cell weight totals, and last counts the sample and moves its clock
 * on. The three steps can also be called separately over ranges, with the closing step once at the
 * end. A reset zeroes the sums and records the time and molecule number at which the new sample
 * began.
 */
#include "engine/sampling.h"

#include <cstdlib>
#include <new>

#include "core/errors.h"
#include "engine/engine_state.h"

namespace kolv {

void allocate_sample_arrays(EngineLevel& s) {
  EngineState& e = s.eng;
  const int32_t nsp = s.gas.SPECIES_COUNT, ncell = s.geom.CELL_COUNT;
  // At least one column is kept, so a case without elements or surfaces still gets valid arrays.
  const int32_t nel = s.geom.ELEMENT_COUNT > 0 ? s.geom.ELEMENT_COUNT : 1;
  const int32_t nsurf = s.cas.SURFACE_COUNT > 0 ? s.cas.SURFACE_COUNT : 1;
  try {
    e.CELL_SAMPLE.allocate({SM_ROWS + s.gas.MAX_VIB_MODES, ncell, nsp}, {0, 1, 1});
    e.CELL_SAMPLED.allocate({ncell});
    e.CELL_COLLISIONS.allocate({ncell});
    e.CELL_SEPARATION.allocate({ncell});
    e.SURF_SAMPLE.allocate({SS_ROWS, nel, nsp}, {0, 1, 1});
    e.SURF_TEMP_SAMPLE.allocate({2, nel});
    e.SURF_FORCE_SAMPLE.allocate({3, nsurf});
    s.count.REACTION_TALLY.allocate({s.gas.REACTION_DIM});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "RCELL");
  }
}

void sum_cell_samples(EngineLevel& s) { sum_cell_samples(s, 1, s.geom.CELL_COUNT); }

void sum_cell_samples(EngineLevel& s, int32_t first, int32_t last) {
  EngineState& e = s.eng;
  for (int32_t c = first; c <= last; ++c) {
    double sampled = 0.0;
    for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) sampled += e.CELL_SAMPLE(SM_WEIGHT, c, sp);
    // The total is overwritten, not added to, so a repeated call gives the same result.
    e.CELL_SAMPLED(c) = sampled;
  }
}

void RESET_SAMPLE(EngineLevel& s) {
  EngineState& e = s.eng;
  s.count.SAMPLE_COUNT = 0;
  s.count.SAMPLE_START_TIME = s.clock.FLOW_TIME;
  // The drift test in control_run measures the change of the molecule number from this count.
  s.count.SAMPLE_START_COUNT = s.count.MOLECULE_COUNT;
  e.CELL_COLLISIONS.fill(0.0);
  e.CELL_SEPARATION.fill(0.0);
  e.CELL_SAMPLE.fill(0.0);
  e.CELL_SAMPLED.fill(0.0);
  e.SURF_SAMPLE.fill(0.0);
  e.SURF_TEMP_SAMPLE.fill(0.0);
  e.SURF_FORCE_SAMPLE.fill(0.0);
  s.count.REACTION_TALLY.fill(0.0);
  e.PAIR_COLLISIONS.fill(0.0);
}

void sample_molecules(EngineLevel& s, int32_t first, int32_t last) {
  EngineState& e = s.eng;
  const bool weighted = s.sw.RADIAL_WEIGHTING == 1;
  const bool rot = carries_rotation(e);
  const bool vib = s.gas.MAX_VIB_MODES > 0;
  for (int32_t m = first; m <= last; ++m) {
    // The cell field may be negative; its magnitude is the cell number.
    const int32_t c = std::abs(e.MOL_IDX(MI_CELL, m));
    const int32_t sp = species_of(e, m);
    const float y = e.MOL_POS(2, m);
    const double w = weighted ? static_cast<double>(radial_weight(s.cas, y)) : 1.0;
    const double u = e.MOL_VEL(MV_U, m), v = e.MOL_VEL(MV_V, m), ww = e.MOL_VEL(MV_W, m);
    // The SM_ constants serve as offsets from this element, so SM_COUNT must be row 0 and the rows
    // of one cell and species contiguous.
    double* cs = &e.CELL_SAMPLE(SM_COUNT, c, sp);
    cs[SM_COUNT] += 1.0;
    cs[SM_WEIGHT] += w;
    cs[SM_U] += w * u;
    cs[SM_V] += w * v;
    cs[SM_W] += w * ww;
    cs[SM_UU] += w * u * u;
    cs[SM_VV] += w * v * v;
    cs[SM_WW] += w * ww * ww;
    if (rot) cs[SM_ROTATION] += w * e.MOL_VEL(MV_ROTATION, m);
    if (vib) {
      for (int32_t k = 1; k <= s.gas.VIB_MODES(sp); ++k)
        cs[SM_VIBRATION + k] += w * static_cast<double>(static_cast<float>(e.MOL_VIB(k, m)) * phys::BOLTZ *
                                             s.gas.VIB_TEMP(k, sp));
    }
  }
}

void close_sample(EngineLevel& s) {
  EngineState& e = s.eng;
  s.count.SAMPLE_COUNT += 1;
  s.clock.NEXT_SAMPLE_TIME += s.clock.SAMPLE_INTERVAL;
  e.HISTORY(1, e.HISTORY_NEXT) = s.clock.FLOW_TIME;
  e.HISTORY(2, e.HISTORY_NEXT) = static_cast<float>(s.count.MOLECULE_COUNT);
  // The history is a ring of 200 points: after place 200 the next point overwrites place 1.
  e.HISTORY_NEXT = e.HISTORY_NEXT < 200 ? e.HISTORY_NEXT + 1 : 1;
}

void SAMPLE_FLOW(EngineLevel& s) {
  sample_molecules(s, 1, s.count.MOLECULE_COUNT);
  sum_cell_samples(s);
  close_sample(s);
}

}  // namespace kolv
