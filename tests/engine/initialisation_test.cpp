/*
 * Checks the state that INITIALISE_FLOW leaves behind against kinetic theory and hand-worked
 * numbers, before a time step is run. Each test fills a fresh State in a fixed order: gas, box,
 * stream, then the initialisation. The box must come before the stream, because set_stream sums
 * the cell volumes to find how many real molecules one simulated molecule stands for.
 */
#include "run/state.h"
#include "engine/initialisation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/equilibrium.h"
#include "engine_fixture.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

TEST(Initialisation, FillIsAMaxwellianAboutTheStreamVelocity) {
  State s;
  test::set_gas(s, Gas::Argon);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e20f, 300.0f, 500.0f, -200.0f, 50000);
  INITIALISE_FLOW(s);
  // The helper's ASSERT macros return only from the helper, so this wrapper is needed to stop the
  // test on a broken index.
  ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));
  const int32_t n = s.count.MOLECULE_COUNT;
  EXPECT_NEAR(n, 50000, 2);  // the carried fraction loses at most one molecule
  const test::Moments mo = test::moments(s);
  // Variance kT/m of one velocity component, about 62500 here, so with 50000 molecules the mean
  // may stray by about 3.4.
  const double kt_m = 1.3806e-23 * 300.0 / 6.63e-26;
  const double stream[3] = {500.0, -200.0, 0.0};
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(mo.mean[d], stream[d], 3 * std::sqrt(kt_m / n)) << d;
    EXPECT_NEAR(mo.var[d], kt_m, 3 * kt_m * std::sqrt(2.0 / n)) << d;
  }
  // Molecule times spread over plus or minus half the first interval.
  for (int32_t m = 1; m <= n; ++m) ASSERT_LE(std::fabs(s.eng.MOL_TIME(m)), 0.5f * s.clock.DTM);
  EXPECT_EQ(s.count.SAMPLE_START_COUNT, n);
  EXPECT_EQ(s.count.LAST_OUTPUT_MOLECULES, n);
  EXPECT_EQ(s.eng.HISTORY_NEXT, 2);
  EXPECT_EQ(s.eng.HISTORY(2, 1), static_cast<float>(n));
  // MNM is one and a half times the requested molecules, 75000 here, which makes 450000 index
  // slots.
  EXPECT_EQ(s.eng.XREF_SIZE, 6 * s.cas.MNM);
  EXPECT_EQ(s.count.REACTION_TALLY.size(), static_cast<size_t>(s.gas.REACTION_DIM));
  // Ten samples spread over the whole output interval of one reference time.
  EXPECT_FLOAT_EQ(s.clock.NEXT_OUTPUT_TIME, 1.0e-3f);
  EXPECT_FLOAT_EQ(s.clock.NEXT_SAMPLE_TIME, 1.0e-4f);
  EXPECT_FLOAT_EQ(s.clock.TIME_LIMIT, 100.0f);
}

TEST(Initialisation, CarriedFractionSpreadsMoleculesOverTheCells) {
  // 0.4 molecules per cell: the fraction carries from cell to cell, so of every five cells
  // exactly two receive a molecule.
  State s;
  test::set_gas(s, Gas::HardSphere);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, 40);
  INITIALISE_FLOW(s);
  EXPECT_GE(s.count.MOLECULE_COUNT, 39);
  EXPECT_LE(s.count.MOLECULE_COUNT, 40);
  for (int32_t c = 1; c + 4 <= 100; c += 5) {
    int32_t held = 0;
    for (int32_t k = c; k < c + 5; ++k) held += s.eng.CELL_SLOTS(CS_COUNT, k);
    // The expected count is 5 * 0.4 = 2; one either way is allowed for rounding in the carried
    // fraction.
    EXPECT_LE(held, 3) << c;
    EXPECT_GE(held, 1) << c;
  }
}

TEST(Initialisation, StreamAtRestEntersOnEveryStreamSideWithTheOneSidedFlux) {
  State s;
  test::set_gas(s, Gas::HardSphere);
  Box b;
  b.sides[0] = b.sides[1] = b.sides[2] = b.sides[3] = 3;
  test::make_box(s, b);
  test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, 1000);
  INITIALISE_FLOW(s);
  ASSERT_EQ(s.geom.ENTRY_SEGMENT_COUNT, 4);
  // Number flux of a gas at rest through a plane from one side, n sqrt(kT / (2 pi m)).
  const double flux = 1.0e20 * std::sqrt(1.3806e-23 * 300.0 / (2 * M_PI * 5.0e-26));
  for (int32_t l = 1; l <= 4; ++l)
    EXPECT_NEAR(s.eng.ENTRY_RATE(1, 1, l) / (flux * 0.1 * s.clock.ENTRY_INTERVAL / s.cas.FNUM), 1.0, 1e-5);
  EXPECT_NEAR(s.eng.SIDE_SPEED_RATIO(2, 1, 1), std::sqrt(2.0), 1e-6);
  EXPECT_FLOAT_EQ(s.clock.ENTRY_TIME, s.clock.ENTRY_INTERVAL);
  EXPECT_FLOAT_EQ(s.clock.DTM, s.clock.INITIAL_DTM);
}

TEST(Initialisation, DiatomicStreamHasMachNumberWithGammaOnePointFour) {
  State s;
  test::set_gas(s, Gas::Air);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e20f, 300.0f, 800.0f, 0.0f, 100);
  INITIALISE_FLOW(s);
  const double mean_mass = 0.2 * 5.312e-26 + 0.8 * 4.65e-26;
  EXPECT_NEAR(s.cas.STREAM_MACH, 800.0 / std::sqrt(1.4 * 1.3806e-23 * 300.0 / mean_mass), 1e-4);
  // Both species have rotation number 5, and 1 / 5 = 0.2.
  EXPECT_FLOAT_EQ(s.eng.PAIR_DATA(PD_ROTATION_PROBABILITY, 1, 2), 0.2f);
  // Mean of the two species' exponents, (0.77 + 0.74) / 2.
  EXPECT_FLOAT_EQ(s.eng.PAIR_DATA(PD_OMEGA, 1, 2), 0.755f);
}

}  // namespace
}  // namespace kolv
