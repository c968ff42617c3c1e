/*
 * Builds the state of the run at zero time from the gas, case and geometry records. Stream and
 * pair constants come first, then the time steps derived from them, then the collision records of
 * the cells and the entry rates that need those steps. Next the molecule arrays are sized and the
 * cells filled with stream gas, and last come the history, the sub-cell storage, the clocks and
 * the cleared sample. The order matters, as each stage reads values left in the shared engine
 * state by earlier ones.
 */
#include "engine/initialisation.h"

#include <cmath>
#include <new>

#include "core/errors.h"
#include "engine/engine_state.h"
#include "engine/collisions.h"
#include "engine/equilibrium.h"
#include "engine/sampling.h"
#include "engine/store.h"
#include "geometry/cell_location.h"

namespace kolv {

namespace {

// Fills both orders of each pair, so a reader may index (p, q) or (q, p) alike. The mean free
// path, the first cell maxima and the reaction coefficients all read this table.
void set_pair_data(EngineLevel& s) {
  const GasState& g = s.gas;
  EngineState& e = s.eng;
  const int32_t nsp = g.SPECIES_COUNT;
  e.PAIR_DATA.allocate({7, nsp, nsp});
  for (int32_t p = 1; p <= nsp; ++p) {
    for (int32_t q = 1; q <= nsp; ++q) {
      const float mp = g.SPECIES_DATA(SD_MASS, p), mq = g.SPECIES_DATA(SD_MASS, q);
      const float dp = g.SPECIES_DATA(SD_DIAMETER, p), dq = g.SPECIES_DATA(SD_DIAMETER, q);
      // Dividing before multiplying keeps the value in float range: two masses near 1e-26 kg have
      // a product near 1e-52, which would underflow to zero.
      e.PAIR_DATA(PD_REDUCED_MASS, p, q) = (mq / (mp + mq)) * mp;
      e.PAIR_DATA(PD_CROSS_SECTION, p, q) = (phys::PI / 4.0f) * (dp + dq) * (dp + dq);
      e.PAIR_DATA(PD_OMEGA, p, q) = 0.5f * (g.SPECIES_DATA(SD_OMEGA, p) + g.SPECIES_DATA(SD_OMEGA, q));
      e.PAIR_DATA(PD_DIAMETER, p, q) = 0.5f * (dp + dq);
      e.PAIR_DATA(PD_TREF, p, q) = 0.5f * (g.SPECIES_DATA(SD_TREF, p) + g.SPECIES_DATA(SD_TREF, q));
      e.PAIR_DATA(PD_INV_GAMMA, p, q) = 1.0f / GAMMA(2.5f - e.PAIR_DATA(PD_OMEGA, p, q));
      const float zp = static_cast<float>(g.SPECIES_INT(SI_ROTATION_NUMBER, p));
      const float zq = static_cast<float>(g.SPECIES_INT(SI_ROTATION_NUMBER, q));
      // Pairs without a rotational relaxation number never read entry 7; it stays 0.
      if (zp > 1.0e-5f || zq > 1.0e-5f) e.PAIR_DATA(PD_ROTATION_PROBABILITY, p, q) = 2.0f / (zp + zq);
    }
  }
  e.SP_REDUCED_MASS = e.PAIR_DATA(PD_REDUCED_MASS, 1, 1);
  e.SP_CROSS_SECTION = e.PAIR_DATA(PD_CROSS_SECTION, 1, 1);
  e.SP_GAMMA_INV = e.PAIR_DATA(PD_INV_GAMMA, 1, 1);
  e.SP_ROT_PROB = e.PAIR_DATA(PD_ROTATION_PROBABILITY, 1, 1);
}

// The entry interval is a quarter of the time to cross a cell at the stream speed or the largest
// thermal speed, whichever is greater, and at most a quarter of the time to cross a mean free path
// thermally. With a cell width and mean free path of 1 mm, a stream at 800 m/s and a thermal speed
// of 400 m/s, the limits are 3.125e-7 and 6.25e-7 s, so the interval is 3.125e-7 s. DTM is then
// 1.25e-7 s, unless a tenth of the mean collision time is shorter.
void set_time_steps(EngineLevel& s) {
  const EngineState& e = s.eng;
  CaseParams& p = s.cas;
  Clocks& k = s.clock;
  if (p.STREAM_SPEED / p.VMP_MAX > 1.0f) k.ENTRY_INTERVAL = 0.25f * s.geom.CELL_WIDTH_X / p.STREAM_SPEED;
  else k.ENTRY_INTERVAL = 0.25f * s.geom.CELL_WIDTH_X / p.VMP_MAX;
  const float mfp_limit = 0.25f * e.STREAM_MFP / p.VMP_MAX;
  if (mfp_limit < k.ENTRY_INTERVAL) k.ENTRY_INTERVAL = mfp_limit;
  k.DTM = 0.4f * k.ENTRY_INTERVAL;
  if (0.1f * e.STREAM_MCT < k.DTM) k.DTM = 0.1f * e.STREAM_MCT;
  k.INITIAL_DTM = k.DTM;
}

// Needs DTM, VMP_MAX and the pair table, so it follows set_stream_constants and set_time_steps.
void set_cell_times(EngineLevel& s) {
  try {
    s.eng.CELL_COLLIDE.allocate({CC_ROWS, s.geom.CELL_COUNT});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "RCELL");
  }
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
    s.eng.CELL_COLLIDE(CC_TIME, c) = 0.0f;
    s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) = 0.5f * s.clock.DTM;
    // A starting estimate, since no pair has yet been met in the cell.
    s.eng.CELL_COLLIDE(CC_MAX_SIGMA_CR, c) = 2.0f * s.cas.VMP_MAX * s.eng.PAIR_DATA(PD_CROSS_SECTION, 1, 1);
    s.eng.CELL_COLLIDE(CC_REMAINDER, c) = 0.0f;
  }
}

// Signed speed ratio of the stream normal to side k, pointing into the flow.
float side_speed_ratio(const EngineLevel& s, int32_t sp, int32_t k) {
  const float vmp = s.eng.VMP(sp);
  // The inward direction is positive on sides 1 and 3 and negative on 2 and 4: U = 500 with a
  // thermal speed of 400 gives 1.25 on side 1 and -1.25 on side 2.
  switch (k) {
    case 1: return s.cas.STREAM_U / vmp;
    case 2: return -s.cas.STREAM_U / vmp;
    case 3: return s.cas.STREAM_V / vmp;
    default: return -s.cas.STREAM_V / vmp;
  }
}

// Computes how many simulated molecules of each species cross each segment in one entry interval,
// so the interval must be final before this runs.
void set_entry_rates(EngineLevel& s) {
  const GeometryState& g = s.geom;
  EngineState& e = s.eng;
  const float rpi = std::sqrt(phys::PI);
  for (int32_t l = 1; l <= g.ENTRY_SEGMENT_COUNT; ++l) {
    const int32_t k = g.ENTR_SIDE(l);
    const float x1 = g.ENTR(1, l), y1 = g.ENTR(2, l), x2 = g.ENTR(3, l), y2 = g.ENTR(4, l);
    float a = 0;
    // Area of the segment: its length per unit depth in plane flow, a ring between two radii on
    // sides 1 and 2 in axially symmetric flow, and otherwise a cylinder of radius y1.
    if (s.sw.AXISYMMETRIC == 0) a = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    else if (k <= 2) a = phys::PI * std::fabs(y1 * y1 - y2 * y2);
    else a = 2.0f * phys::PI * y1 * std::fabs(x1 - x2);
    for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) {
      const float sr = side_speed_ratio(s, sp, k);
      float f = 0;
      // Inward number flux of a drifting Maxwellian, in units of density times most probable
      // speed. A gas at rest (sr = 0) gives 1 / (2 sqrt(pi)) = 0.282. From 9.9 up the thermal
      // terms vanish and f equals sr; from -9.9 down nothing enters and f stays 0.
      if (std::fabs(sr) < 9.9f) f = (std::exp(-sr * sr) + rpi * sr * (1.0f + ERF(sr))) / (2.0f * rpi);
      else if (sr >= 9.9f) f = sr;
      e.ENTRY_RATE(1, sp, l) = s.gas.STREAM_FRACTION(sp) * s.cas.STREAM_DENSITY * e.VMP(sp) * a *
                               s.clock.ENTRY_INTERVAL * f / s.cas.FNUM;
      e.ENTRY_RATE(2, sp, l) = 0.0f;
    }
  }
  // Constants for the rejection sampling of the entering normal speed. The density q exp(-(q -
  // sr)^2) peaks where 2q^2 - 2 sr q - 1 = 0, that is at q = a2 / 2, and the third entry is (a2 /
  // 2 - sr)^2, which brings the peak to 1. They are set for sides without a segment too.
  for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) {
    for (int32_t k = SIDE_MIN_X; k <= SIDE_MAX_Y; ++k) {
      const float sr = side_speed_ratio(s, sp, k);
      const float a2 = sr + std::sqrt(sr * sr + 2.0f);
      e.SIDE_SPEED_RATIO(1, sp, k) = sr;
      e.SIDE_SPEED_RATIO(2, sp, k) = a2;
      e.SIDE_SPEED_RATIO(3, sp, k) = 0.5f * (1.0f + sr * (2.0f * sr - a2));
    }
  }
}

// Places one new stream molecule of species sp at (x, y) in cell c (slot already listed).
void fill_molecule(EngineLevel& s, int32_t m, int32_t c, int32_t sp, float x, float y) {
  EngineState& e = s.eng;
  e.MOL_POS(1, m) = x;
  e.MOL_POS(2, m) = y;
  // Times are spread evenly over plus or minus half the cell's interval around zero, so about half
  // of them start negative.
  e.MOL_TIME(m) = (2.0f * s.rf() - 1.0f) * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c);
  float comp[3];
  // Each component takes two fresh fractions and uses only the sine half of the pair. Changing the
  // order or number of draws changes the whole random sequence that follows.
  for (float& v : comp) {
    const float r1 = s.rf();
    const float r2 = s.rf();
    v = std::sqrt(-std::log(r1)) * std::sin(2.0f * phys::PI * r2);
  }
  e.MOL_VEL(MV_U, m) = e.VMP(sp) * comp[0] + s.cas.STREAM_U;
  e.MOL_VEL(MV_V, m) = e.VMP(sp) * comp[1] + s.cas.STREAM_V;
  e.MOL_VEL(MV_W, m) = e.VMP(sp) * comp[2];
  sample_internal_energies(s, m, sp, s.cas.STREAM_TEMPERATURE);
}

// Lays the blocks of CELL_XREF end to end in cell order while filling them. A block starts where
// the previous one ends, so a cell's allotment must be settled before the next cell begins.
void fill_cells(EngineLevel& s) {
  EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const int32_t a0 = s.cas.MNM / g.CELL_COUNT;
  float carried = 0.0f;
  for (int32_t c = 1; c <= g.CELL_COUNT; ++c) {
    e.CELL_SLOTS(CS_OFFSET, c) = c == 1 ? 0 : e.CELL_SLOTS(CS_OFFSET, c - 1) + e.CELL_SLOTS(CS_ALLOTMENT, c - 1);
    e.CELL_SLOTS(CS_COUNT, c) = 0;
    for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) {
      float n = g.RCELL(RC_VOLUME, c) * s.cas.STREAM_DENSITY * s.gas.STREAM_FRACTION(sp) / s.cas.FNUM;
      // A negative volume counts as empty, so it cannot eat into the fraction carried from earlier
      // cells.
      if (n < 0.0f) n = 0.0f;
      // A molecule of weight 4 stands for four times as many real ones, so a quarter as many are
      // placed. The weight is taken at the centroid for the whole cell.
      if (s.sw.RADIAL_WEIGHTING == 1) n /= radial_weight(s.cas, g.RCELL(RC_CENTROID_Y, c));
      // The fraction passes on from species to species and cell to cell, which keeps the total
      // right: two expected numbers of 2.6 give 2 with 0.6 carried, then 3.2, so 3 with 0.2
      // carried.
      n += carried;
      const int32_t whole = static_cast<int32_t>(n);
      const int32_t target = s.count.MOLECULE_COUNT + whole;
      carried = n - static_cast<float>(whole);
      const float xlo = g.RCELL(RC_X_LOW, c), xhi = g.RCELL(RC_X_HIGH, c), ylo = g.RCELL(RC_Y_LOW, c), yhi = g.RCELL(RC_Y_HIGH, c);
      int32_t tries = 0;
      // Points are drawn in the cell's bounding rectangle and kept only when they lie in the cell
      // itself. Each success resets tries, so it takes 100 misses in a row to give up; the
      // shortfall is then dropped, not carried.
      while (s.count.MOLECULE_COUNT < target && tries < 100) {
        const float x = xlo + s.rf() * (xhi - xlo);
        const float y = ylo + s.rf() * (yhi - ylo);
        int32_t cell_number = 0;
        FIND_CELL(s, cell_number, x, y);
        tries += 1;
        if (cell_number < 1 || g.ICELL(2, cell_number) != c) continue;
        make_room(s);  // an overfull fill grows the store instead of stopping the run
        const int32_t m = ++s.count.MOLECULE_COUNT;
        tries = 0;
        // The count is raised within the expression, so the slot is the next one of the block and
        // the molecules of a cell stay contiguous.
        const int32_t k = e.CELL_SLOTS(CS_OFFSET, c) + ++e.CELL_SLOTS(CS_COUNT, c);
        if (k > e.XREF_SIZE) {  // only when there are fewer slots than cells
          e.CELL_XREF.resize_last(k);
          e.XREF_SIZE = k;
        }
        e.MOL_IDX(MI_SLOT, m) = k;
        e.CELL_XREF(k) = m;
        e.MOL_IDX(MI_CELL, m) = c;
        if (carries_species(e)) e.MOL_IDX(MI_SPECIES, m) = sp;
        fill_molecule(s, m, c, sp, x, y);
      }
      // Renewed after each species; the value left by the last one covers the whole cell and
      // places the next block.
      e.CELL_SLOTS(CS_ALLOTMENT, c) = cell_allotment(a0, e.CELL_SLOTS(CS_COUNT, c));
    }
    if (c % 1000 == 0) s.report->keep_alive();
  }
}

// Sizes the buffer at one place per 250 molecules of capacity, at least 100: a capacity of 1000000
// gives 4000 places, one of 10000 gives 100. It is filled with copies of molecules already in the
// store, so the cells must be filled first.
void set_delay_buffer(EngineLevel& s) {
  EngineState& e = s.eng;
  int32_t cap = s.cas.MNM / 250;
  if (cap < 100) cap = 100;
  e.DELAY_CAPACITY = cap;
  try {
    e.DELAY_POS.allocate({2, cap});
    e.DELAY_VEL.allocate({e.MOL_VEL_COUNT, cap});
    e.DELAY_TIME.allocate({cap});
    e.DELAY_IDX.allocate({e.MOL_IDX_COUNT, cap});
    if (s.gas.MAX_VIB_MODES > 0) e.DELAY_VIB.allocate({s.gas.MAX_VIB_MODES, cap});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "DELAY BUFFER MOLECULES");
  }
  e.DELAY_COUNT = 0;
  // With no more molecules than places the buffer starts empty.
  if (s.count.MOLECULE_COUNT <= cap) return;
  for (int32_t k = 1; k <= cap; ++k) {
    // Drawn with replacement, so one molecule may be copied more than once. The product can
    // truncate to 0, which is no molecule number, hence the step to 1.
    int32_t m = static_cast<int32_t>(static_cast<float>(s.count.MOLECULE_COUNT) * s.rf());
    if (m == 0) m = 1;
    e.DELAY_POS(1, k) = e.MOL_POS(1, m);
    e.DELAY_POS(2, k) = e.MOL_POS(2, m);
    for (int32_t i = 1; i <= e.MOL_VEL_COUNT; ++i) e.DELAY_VEL(i, k) = e.MOL_VEL(i, m);
    // The slot and cell copied here are still those of the original, which stays in the store.
    for (int32_t i = 1; i <= e.MOL_IDX_COUNT; ++i) e.DELAY_IDX(i, k) = e.MOL_IDX(i, m);
    for (int32_t i = 1; i <= s.gas.MAX_VIB_MODES; ++i) e.DELAY_VIB(i, k) = e.MOL_VIB(i, m);
    e.DELAY_TIME(k) = e.MOL_TIME(m);
  }
  e.DELAY_COUNT = cap;
}

// Samples fill the last part of each output period. For a period of 1 ms, an averaging fraction of
// 0.5 and 5 samples, the first 0.5 ms are skipped and samples fall every 0.1 ms from 0.6 ms, the
// fifth coinciding with the output.
void set_clocks(EngineLevel& s) {
  Clocks& k = s.clock;
  k.FLOW_TIME = 0.0f;
  k.TIME_LIMIT = 100000.0f * s.cas.REFERENCE_TIME;
  k.OUTPUT_PERIOD = k.NEXT_OUTPUT_TIME = s.cas.OUTPUT_INTERVAL * s.cas.REFERENCE_TIME;
  const float span = k.NEXT_OUTPUT_TIME * s.cas.AVERAGING_FRACTION;
  k.SAMPLE_INTERVAL = span / static_cast<float>(s.cas.SAMPLES_PER_OUTPUT);
  k.SAMPLE_SKIP_TIME = k.NEXT_OUTPUT_TIME - span;
  k.NEXT_SAMPLE_TIME = k.SAMPLE_SKIP_TIME + k.SAMPLE_INTERVAL;
  k.STEADY_FLOW_TIME = static_cast<float>(s.cas.STEADY_AFTER_OUTPUTS) * k.NEXT_OUTPUT_TIME;
  s.count.OUTPUT_COUNT = 0;
  // The first entry pass waits until the flow time has gone beyond one full interval.
  k.ENTRY_TIME = k.ENTRY_INTERVAL;
}

}  // namespace

// Needs VMP allocated. The thermal speeds are set before the pair table, and the table before the
// reaction coefficients and the collision rates that read it.
void set_stream_constants(EngineLevel& s) {
  const GasState& g = s.gas;
  EngineState& e = s.eng;
  CaseParams& p = s.cas;
  const int32_t nsp = g.SPECIES_COUNT;
  const float t = p.STREAM_TEMPERATURE, n = p.STREAM_DENSITY;
  float mean_mass = 0.0f, dof_sum = 0.0f;
  p.VMP_MAX = 0.0f;
  for (int32_t sp = 1; sp <= nsp; ++sp) {
    mean_mass += g.STREAM_FRACTION(sp) * g.SPECIES_DATA(SD_MASS, sp);
    // Three translational degrees are added to the rotational ones; vibration is left out of the
    // specific heat ratio below. A mean of 5 gives 7 / 5 = 1.4, and 3 gives 5 / 3.
    dof_sum += g.STREAM_FRACTION(sp) * static_cast<float>(g.SPECIES_INT(SI_ROTATIONAL_DOF, sp) + 3);
    e.VMP(sp) = std::sqrt(2.0f * phys::BOLTZ * t / g.SPECIES_DATA(SD_MASS, sp));
    if (e.VMP(sp) > p.VMP_MAX) p.VMP_MAX = e.VMP(sp);
  }
  p.STREAM_MASS_DENSITY = n * mean_mass;
  p.STREAM_PRESSURE = n * phys::BOLTZ * t;
  p.STREAM_SPEED = std::sqrt(p.STREAM_U * p.STREAM_U + p.STREAM_V * p.STREAM_V);
  const float gamma = (dof_sum + 2.0f) / dof_sum;
  p.STREAM_MACH = p.STREAM_SPEED / std::sqrt(gamma * phys::BOLTZ * t / mean_mass);
  set_pair_data(s);
  set_vib_bounds(s);
  if (g.REACTION_COUNT > 0) SET_REACTION_COEFFICIENTS(s);

  float mfp = 0.0f, rate = 0.0f;
  const float rpi = std::sqrt(phys::PI);
  for (int32_t sp = 1; sp <= nsp; ++sp) {
    // Collision rate of one molecule of species sp, summed over its partners at their stream
    // fractions. The power of t / tref carries the variation of the cross-section with
    // temperature.
    float nu = 0.0f;
    for (int32_t q = 1; q <= nsp; ++q) {
      const float d = e.PAIR_DATA(PD_DIAMETER, sp, q), tref = e.PAIR_DATA(PD_TREF, sp, q);
      nu += 2.0f * rpi * d * d * n * g.STREAM_FRACTION(q) *
            std::pow(t / tref, 1.0f - e.PAIR_DATA(PD_OMEGA, sp, q)) *
            std::sqrt(2.0f * phys::BOLTZ * tref / e.PAIR_DATA(PD_REDUCED_MASS, sp, q));
    }
    // 2 / sqrt(pi) times the most probable speed is the mean thermal speed, and dividing by the
    // rate gives the species' free path. Paths are averaged by fraction, while for the mean time
    // the rates are averaged and then inverted.
    mfp += g.STREAM_FRACTION(sp) * (2.0f / rpi) * e.VMP(sp) / nu;
    rate += g.STREAM_FRACTION(sp) * nu;
  }
  e.STREAM_MFP = mfp;
  e.STREAM_MCT = 1.0f / rate;
}

// Turns each reaction's rate constants into the coefficient of its collision probability, using
// the mean values of the reacting pair. The pair table must exist already.
void SET_REACTION_COEFFICIENTS(EngineLevel& s) {
  GasState& g = s.gas;
  const EngineState& e = s.eng;
  const int32_t nsp = g.SPECIES_COUNT;
  // A reaction list given for one order of a pair is copied to the other; entries already set are
  // kept.
  for (int32_t n = 1; n <= g.REACTION_DIM; ++n)
    for (int32_t j = 1; j <= nsp; ++j)
      for (int32_t k = 1; k <= nsp; ++k)
        if (g.PAIR_REACTIONS(n, k, j) == 0) g.PAIR_REACTIONS(n, k, j) = g.PAIR_REACTIONS(n, j, k);
  for (int32_t r = 1; r <= g.REACTION_COUNT; ++r) {
    const int32_t i = g.REACTANTS(1, r), j = g.REACTANTS(2, r);
    const float a = i == j ? 2.0f : 1.0f;
    const float tref = e.PAIR_DATA(PD_TREF, i, j), omega = e.PAIR_DATA(PD_OMEGA, i, j);
    float x = a * std::sqrt(phys::PI) * g.REACTION_DATA(RD_PRE_EXPONENTIAL, r) * std::pow(tref, g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r)) /
              (2.0f * e.PAIR_DATA(PD_CROSS_SECTION, i, j));
    x = x * 1.0e-10f * std::sqrt(e.PAIR_DATA(PD_REDUCED_MASS, i, j) / (2.0f * phys::BOLTZ * tref));
    // Fewer than two products in total take the form without internal degrees of freedom or a
    // power of the reference energy.
    if (g.PRODUCT_COUNT(1, r) + g.PRODUCT_COUNT(2, r) < 2) {
      float y = g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r) + 1.5f;
      // GAMMA needs a positive argument. An exponent of -2 would give -0.5; raised to 1e-6, its
      // gamma value is about 1e6 and the coefficient becomes very small.
      if (y < 1.0e-6f) y = 1.0e-6f;
      g.REACTION_DATA(RD_RATE_COEFFICIENT, r) = GAMMA(2.5f - omega) * x / GAMMA(y);
    } else {
      float y = g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r) + g.REACTION_DATA(RD_INTERNAL_DOF, r) + 1.5f;
      if (y < 1.0e-6f) y = 1.0e-6f;
      const float z = g.REACTION_DATA(RD_INTERNAL_DOF, r) + 2.5f - omega;
      g.REACTION_DATA(RD_RATE_COEFFICIENT, r) =
          GAMMA(z) * x / (GAMMA(y) * std::pow(phys::BOLTZ * tref, g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r) - 1.0f + omega));
    }
  }
}

void INITIALISE_FLOW(EngineLevel& s) {
  EngineState& e = s.eng;
  GasState& g = s.gas;
  const int32_t nsp = g.SPECIES_COUNT;
  // At least one segment, so the rate array is not empty when no side is open to the stream.
  const int32_t nseg = s.geom.ENTRY_SEGMENT_COUNT > 0 ? s.geom.ENTRY_SEGMENT_COUNT : 1;
  try {
    e.VMP.allocate({nsp});
    e.ENTRY_RATE.allocate({2, nsp, nseg});
    e.SIDE_SPEED_RATIO.allocate({3, nsp, 4});
    e.PAIR_COLLISIONS.allocate({nsp, nsp});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "VMP");
  }
  Counters& n = s.count;
  n.TOTAL_COLLISIONS = n.TOTAL_MOVES = n.TOTAL_SURFACE_HITS = n.TOTAL_ENTERED = n.TOTAL_EXITED = 0.0;
  n.ROUNDOFF_REMOVALS = 0;

  set_stream_constants(s);
  set_time_steps(s);
  set_cell_times(s);
  set_entry_rates(s);
  s.report->keep_alive();

  // The row counts must be final before the arrays are allocated, as they set both the array
  // shapes and the answers of carries_rotation and carries_species. One rotating species is enough
  // to give every molecule the fourth row.
  e.MOL_VEL_COUNT = MV_W;
  for (int32_t sp = 1; sp <= nsp; ++sp)
    if (g.SPECIES_INT(SI_ROTATIONAL_DOF, sp) > 0) e.MOL_VEL_COUNT = MV_ROTATION;
  e.MOL_IDX_COUNT = nsp > 1 ? MI_SPECIES : MI_CELL;
  e.XREF_SIZE = static_cast<int32_t>(6.0f * static_cast<float>(s.cas.MNM));
  allocate_molecule_arrays(s, g.MAX_VIB_MODES, "INITIAL MOLECULES");
  allocate_sample_arrays(s);
  try {
    e.CELL_SLOTS.allocate({3, s.geom.CELL_COUNT});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "RCELL");
  }
  // The fill numbers molecules upwards from this count.
  n.MOLECULE_COUNT = 0;
  fill_cells(s);
  s.report->keep_alive();
  s.report->initial_molecules(s.count.MOLECULE_COUNT);
  n.LAST_OUTPUT_MOLECULES = n.SAMPLE_START_COUNT = n.MOLECULE_COUNT;

  e.HISTORY.allocate({2, 200});
  e.HISTORY(1, 1) = 0.0f;
  e.HISTORY(2, 1) = static_cast<float>(n.MOLECULE_COUNT);
  e.HISTORY_NEXT = 2;

  if (s.sw.RADIAL_WEIGHTING == 1 && s.sw.STEADY_SAMPLING == 1) set_delay_buffer(s);

  // Room for twice the mean number of molecules per cell, and about twice its square root in
  // sub-cells: 100000 molecules over 5000 cells give p = 40, q = 6 and 12 sub-cells. The floor of
  // 1 covers cases with fewer molecules than cells.
  const int32_t p = 2 * s.cas.MNM / s.geom.CELL_COUNT;
  const int32_t q = static_cast<int32_t>(std::sqrt(static_cast<float>(p)));
  try {
    e.IPS.allocate({3, p > 1 ? p : 1});
    e.ISCH.allocate({2, 2 * q > 1 ? 2 * q : 1});
    e.SUBCELL_RC.allocate({2, 2 * q > 1 ? 2 * q : 1});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "INITIAL MOLECULES");
  }
  set_clocks(s);
  RESET_SAMPLE(s);
  s.report->message_box("The flow simulation will now start from zero time.", "Initialization Complete",
                        Icon::Information);
}

}  // namespace kolv
