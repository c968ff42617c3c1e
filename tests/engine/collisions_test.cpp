#include "run/state.h"
#include "engine/collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "case/gas_models.h"
#include "core/textio.h"
#include "engine/initialisation.h"
#include "engine/parallel_step.h"
#include "engine/sampling.h"
#include "engine_fixture.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

constexpr double K = 1.3806e-23;

// A gas at rest in a closed box of 10 x 10 cells.
void closed_box(State& s, Gas gas, int32_t molecules, float t = 300.0f) {
  test::set_gas(s, gas);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e21f, t, 0.0f, 0.0f, molecules);
  INITIALISE_FLOW(s);
}

// Without moves the partners in sub-cells stay the same pairs and the energy of the pairs
// centres of mass would mix only slowly: relaxation tests give every cell a fill fraction
// so large that it has no sub-cells, and partners come from the whole cell.
void without_subcells(State& s) {
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) s.geom.RCELL(RC_FILL_FRACTION, c) = 1.0e6f;
}

// Collisions only (molecules stay in their cells) for `steps` time steps: the serial
// engine's with one thread, else the threaded step's, by groups of cells.
void collide_steps(State& s, int steps) {
  if (s.team.THREADS > 1 && s.team.GROUP_OF_CELL.empty()) partition_cells(s);
  for (int i = 0; i < steps; ++i) {
    s.clock.FLOW_TIME += s.clock.DTM;
    if (s.team.THREADS > 1) collide_in_groups(s);
    else COLLIDE_MOLECULES(s);
  }
}

// The physics of the collisions holds on one thread and on two.
class CollisionsOn : public ::testing::TestWithParam<int32_t> {};

TEST_P(CollisionsOn, EquilibriumRateIsTheVariableHardSphereRate) {
  // Total collisions per unit volume and time: 1/2 n nu, nu = 4 d^2 n sqrt(pi k Tref / m)
  // (T / Tref)^(1 - omega). Without moves each cell keeps its n_c molecules, and the
  // cell's expected count is 1/2 n_c^2 (FNUM / V_c) (nu / n) per unit time. The count is
  // a sum of Bernoulli trials: standard error about its square root.
  for (Gas gas : {Gas::HardSphere, Gas::Argon}) {
    State s;
    set_threads(s, GetParam());
    closed_box(s, gas, 20000);
    SAMPLE_FLOW(s);  // the cell means of the candidate rule come from this sample
    const double d = s.gas.SPECIES_DATA(SD_DIAMETER, 1), tref = 273.0, omega = s.gas.SPECIES_DATA(SD_OMEGA, 1);
    const double m = s.gas.SPECIES_DATA(SD_MASS, 1), n = s.cas.STREAM_DENSITY, t = s.cas.STREAM_TEMPERATURE;
    const double nu = 4 * d * d * n * std::sqrt(M_PI * K * tref / m) * std::pow(t / tref, 1 - omega);
    const int steps = 200;
    collide_steps(s, 5);  // lets the cell maxima of sigma cr settle
    const double before = s.count.TOTAL_COLLISIONS;
    collide_steps(s, steps);
    double expected = 0;
    for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
      const double nc = s.eng.CELL_SLOTS(CS_COUNT, c);
      expected += 0.5 * nc * nc * s.cas.FNUM / s.geom.RCELL(RC_VOLUME, c) * (nu / n) * steps * s.clock.DTM;
    }
    const double got = s.count.TOTAL_COLLISIONS - before;
    EXPECT_NEAR(got / expected, 1.0, 3.0 / std::sqrt(expected)) << static_cast<int>(gas);
  }
}

TEST_P(CollisionsOn, ConserveEnergyAndMomentumAndKeepTheTemperature) {
  for (Gas gas : {Gas::Argon, Gas::Air, Gas::VibratingNitrogen}) {
    State s;
    set_threads(s, GetParam());
    closed_box(s, gas, 20000, gas == Gas::VibratingNitrogen ? 3000.0f : 300.0f);
    const test::Moments a = test::moments(s);
    collide_steps(s, 100);
    ASSERT_GT(s.count.TOTAL_COLLISIONS, 20000.0);
    const test::Moments b = test::moments(s);
    const double total_a = a.kinetic_energy + a.rotational_energy + a.vibrational_energy;
    const double total_b = b.kinetic_energy + b.rotational_energy + b.vibrational_energy;
    if (gas == Gas::VibratingNitrogen) {
      // Quantised vibration exchanges whole quanta: energy is conserved to rounding too.
      EXPECT_NEAR(total_b / total_a, 1.0, 1e-5);
    } else {
      EXPECT_NEAR(total_b / total_a, 1.0, 1e-5) << static_cast<int>(gas);
      // The equilibrium fill stays at its temperature: standard error sqrt(2 / (3 N)).
      EXPECT_NEAR(b.translational_temperature / s.cas.STREAM_TEMPERATURE, 1.0, 3 * std::sqrt(2.0 / (3 * 20000)));
    }
    // Momentum: rounding only, far below the thermal momentum of one molecule.
    const double unit = s.gas.SPECIES_DATA(SD_MASS, 1) * 300.0;
    for (int dd = 0; dd < 3; ++dd) EXPECT_NEAR((b.momentum[dd] - a.momentum[dd]) / unit, 0.0, 0.1) << dd;
  }
}

TEST_P(CollisionsOn, RotationRelaxesToTheTranslationalTemperature) {
  // Air filled without rotational energy: after many collisions the rotational
  // temperature (mean rotational energy over k for two degrees of freedom) equals the
  // translational one, both 3/5 of the initial temperature.
  State s;
  set_threads(s, GetParam());
  closed_box(s, Gas::Air, 20000);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) s.eng.MOL_VEL(4, m) = 0.0f;
  without_subcells(s);
  collide_steps(s, 600);
  const test::Moments mo = test::moments(s);
  const double n = s.count.MOLECULE_COUNT;
  const double trot = mo.rotational_energy / (n * K);
  const double ttr = mo.translational_temperature;
  EXPECT_NEAR(trot / ttr, 1.0, 3 * std::sqrt(1.0 / n + 2.0 / (3 * n)));
  EXPECT_NEAR(ttr / 180.0, 1.0, 3 * std::sqrt(2.0 / (3 * n)));
}

TEST_P(CollisionsOn, VibrationRelaxesToTheTranslationalTemperature) {
  // Nitrogen at 3000 K filled without vibration, with a constant vibrational collision
  // number of 5 (the temperature-dependent one is near 1E5 at 3000 K). At equilibrium the
  // mean level is q / (1 - q), q = exp(-theta / T), with T the translational temperature.
  State s;
  set_threads(s, GetParam());
  test::set_gas(s, Gas::VibratingNitrogen);
  s.gas.VIB_CONST(1, 1, 1) = 5.0f;
  s.gas.VIB_CONST(2, 1, 1) = -1.0f;
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e21f, 3000.0f, 0.0f, 0.0f, 20000);
  INITIALISE_FLOW(s);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) s.eng.MOL_VIB(1, m) = 0;
  without_subcells(s);
  collide_steps(s, 600);
  const test::Moments mo = test::moments(s);
  const double n = s.count.MOLECULE_COUNT, theta = 3371.0;
  const double level = mo.vibrational_energy / (n * K * theta);
  const double t = mo.translational_temperature, q = std::exp(-theta / t);
  // The mean level scatters with the molecules' levels, and so does its equilibrium value
  // with the measured temperature (by T sqrt(2 / (3 n)), times d(q / (1 - q)) / dT).
  const double sd_level = std::sqrt(q) / (1 - q) / std::sqrt(n);
  const double sd_target = q / ((1 - q) * (1 - q)) * theta / t * std::sqrt(2.0 / (3 * n));
  EXPECT_NEAR(level, q / (1 - q), 3 * std::hypot(sd_level, sd_target));
}

INSTANTIATE_TEST_SUITE_P(Threads, CollisionsOn, ::testing::Values(1, 2));

TEST(Collisions, VibrationalExchangeBoundLiesAboveEveryProbabilityOfItsEnergyBin) {
  // The bound lets a collision skip the vibrational collision number when the fraction
  // drawn lies at or above it, so it must lie above 1 / Zv, from about 1 K to 1E6 K and
  // for every share of the energy in translation; where Zv is large it mostly stays
  // within a factor 4 of 1 / Zv, or it would save little. Every built-in gas model with
  // vibration, every species and partner.
  int32_t vibrating = 0;
  for (int32_t option = 1; option <= 7; ++option) {
    State s;
    TextWriter summary;
    LOAD_GAS_MODEL(s, option, summary);
    FINISH_GAS_MODEL(s);
    const GasState& g = s.gas;
    if (g.MAX_VIB_MODES == 0) continue;
    ++vibrating;
    test::make_box(s, Box{});
    test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, 100);
    INITIALISE_FLOW(s);
    int32_t checked = 0, small = 0, tight = 0;
    for (int32_t i = 1; i <= g.SPECIES_COUNT; ++i) {
      for (int32_t v = 1; v <= g.VIB_MODES(i); ++v) {
        for (int32_t j = 1; j <= g.SPECIES_COUNT; ++j) {
          const float omega_pq = s.eng.PAIR_DATA(PD_OMEGA, i, j);
          for (double energy = 2.0e-23; energy < 2.0e-17; energy *= 1.0137) {
            const float e = static_cast<float>(energy);
            const float bound = vib_probability_bound(s, v, i, j, e);
            for (float share : {1.0f, 0.6f, 0.05f}) {
              const float p = 1.0f / vib_collision_number(s, v, i, j, omega_pq, share * e, e);
              // A bound above 1 skips nothing (the fractions drawn are at most 1).
              ASSERT_TRUE(bound > 1.0f || p < bound) << p << " above " << bound << ": species " << i << " mode " << v << " partner " << j << " energy " << e;
              ++checked;
              small += p < 0.01f;
              tight += p < 0.01f && bound < 4.0f * p;
            }
          }
        }
      }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(small, checked / 4);
    EXPECT_GT(tight, small / 2);
    // Outside the table there is no bound: Zv is always computed.
    EXPECT_EQ(vib_probability_bound(s, 1, 1, 1, 1.0e-30f), 2.0f);
    EXPECT_EQ(vib_probability_bound(s, 1, 1, 1, 1.0e-10f), 2.0f);
  }
  EXPECT_GT(vibrating, 0);
}

TEST(Collisions, SubCellsFollowTheMoleculeNumber) {
  // Fill fraction 1: nine molecules give a 3 x 3 grid of sub-cells, three give none.
  for (auto [count, ns_expected] : {std::pair{9, 3}, std::pair{3, 1}}) {
    State s;
    test::set_gas(s, Gas::HardSphere);
    test::make_box(s, Box{});
    test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, count * 100);
    INITIALISE_FLOW(s);
    const int32_t c = 45;
    ASSERT_EQ(s.eng.CELL_SLOTS(CS_COUNT, c), count);
    s.geom.RCELL(RC_FILL_FRACTION, c) = 1.0f;
    int32_t ns = 0, nss = 0;
    INDEX_SUBCELLS(s, c, ns, nss);
    EXPECT_EQ(ns, ns_expected);
    if (ns < 2) continue;
    // Every slot appears once, grouped by sub-cell, and lies in its sub-cell.
    int32_t seen = 0;
    for (int32_t sub = 1; sub <= nss; ++sub) {
      for (int32_t r = 1; r <= s.eng.ISCH(2, sub); ++r) {
        const int32_t t = s.eng.IPS(1, s.eng.ISCH(1, sub) + r);
        EXPECT_EQ(s.eng.IPS(2, t), sub);
        const int32_t m = s.eng.IPS(3, t);
        const float fx = (s.eng.MOL_POS(1, m) - s.geom.RCELL(RC_X_LOW, c)) / (s.geom.RCELL(RC_X_HIGH, c) - s.geom.RCELL(RC_X_LOW, c));
        EXPECT_EQ(s.eng.SUBCELL_RC(2, sub), std::min(3, static_cast<int>(3 * fx) + 1));
        ++seen;
      }
    }
    EXPECT_EQ(seen, count);
  }
}

TEST(Collisions, LoneMoleculeCarriesItsCandidatesInTheRemainder) {
  State s;
  closed_box(s, Gas::HardSphere, 100);  // one molecule per cell
  collide_steps(s, 3);
  EXPECT_EQ(s.count.TOTAL_COLLISIONS, 0.0);
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
    if (s.eng.CELL_SLOTS(CS_COUNT, c) == 1) {
      EXPECT_GT(s.eng.CELL_COLLIDE(CC_REMAINDER, c), 0.0f);
    }
  }
}

}  // namespace
}  // namespace kolv
