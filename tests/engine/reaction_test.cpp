// Chemical reactions in nitrogen (the built-in reacting-nitrogen model: N2, N).
#include "run/state.h"
#include "engine/reactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "case/gas_models.h"
#include "core/textio.h"
#include "engine/collisions.h"
#include "engine/equilibrium.h"
#include "engine/initialisation.h"
#include "engine_fixture.h"

namespace kolv {
namespace {

constexpr double K = 1.3806e-23;

// A box of nitrogen at temperature t with the gas model of reacting nitrogen.
void make_nitrogen(State& s, float t, int32_t molecules, float density) {
  TextWriter summary;
  LOAD_GAS_MODEL(s, 5, summary);
  FINISH_GAS_MODEL(s);
  test::make_box(s, test::Box{});
  test::set_stream(s, density, t, 0.0f, 0.0f, molecules);
  INITIALISE_FLOW(s);
}

// Makes the generator's next fraction equal x (to within 2^-40).
void force_next_fraction(State& s, double x) {
  uint64_t inverse = 1;  // of the multiplier modulo 2^40, by Newton's iteration
  for (int i = 0; i < 6; ++i) inverse *= 2 - RandomFraction::MULTIPLIER * inverse;
  const uint64_t target = static_cast<uint64_t>(x * 1099511627776.0) & RandomFraction::MASK;
  s.rf.set_state((target * inverse) & RandomFraction::MASK);
}

// Expected ratio of the dissociation rate to the Arrhenius rate. The probability
// P(Ec) = c6 (Ec - Ea)^(zeta + eta + 1/2) / Ec^(zeta + 3/2 - omega) gives the Arrhenius
// rate exactly when the collision energy Ec is the relative translational energy (the
// collision-weighted density of shape 2.5 - omega in units of kT) plus the energy of
// zeta squared-term pairs (shape zeta); only the cap of a probability at 1 (a certain
// reaction) takes the rate below it. Both averages by quadrature in units of kT.
double capped_to_arrhenius(double kt, double ea, double c6, double omega, double zeta, double eta) {
  const double a = ea / kt;
  auto p = [&](double ec) {
    return ec > a ? c6 * std::pow((ec - a) * kt, zeta + eta + 0.5) / std::pow(ec * kt, zeta + 1.5 - omega) : 0.0;
  };
  auto gamma_density = [](double x, double shape) { return std::pow(x, shape - 1) * std::exp(-x) / std::tgamma(shape); };
  const double h = 0.01, top = a + 60;
  double capped = 0, tce = 0;
  for (double x = h / 2; x < top; x += h) {
    const double fx = gamma_density(x, 2.5 - omega);
    for (double u = h / 2; x + u < top; u += h) {
      const double pe = p(x + u), weight = fx * gamma_density(u, zeta);
      capped += weight * std::min(pe, 1.0);
      tce += weight * pe;
    }
  }
  return capped / tce;
}

TEST(Reactions, HeatBathDissociationRateFollowsTheArrheniusRate) {
  const float T = 20000.0f;
  State s;
  make_nitrogen(s, T, 50, 1.0e20f);
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  ASSERT_EQ(g.PAIR_REACTION_COUNT(1, 1), 1);
  const int32_t r = g.PAIR_REACTIONS(1, 1, 1);
  const float* pd = &e.PAIR_DATA(PD_REDUCED_MASS, 1, 1);
  const float vmp = std::sqrt(2.0f * phys::BOLTZ * T / g.SPECIES_DATA(SD_MASS, 1));
  const int32_t m1 = 1, m2 = 2, c = e.MOL_IDX(2, m1);
  const int32_t count0 = s.count.MOLECULE_COUNT;
  // Independent pairs from the equilibrium at T: the rate coefficient is the mean of
  // sigma cr F over pairs (F the reaction flag), the rate per volume being k n^2.
  const int trials = 400000;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < trials; ++i) {
    for (int32_t m : {m1, m2}) {
      float a = 0, b = 0, w = 0, unused = 0;
      NORMAL_PAIR(s, a, b, vmp);
      NORMAL_PAIR(s, w, unused, vmp);
      e.MOL_VEL(1, m) = a, e.MOL_VEL(2, m) = b, e.MOL_VEL(3, m) = w;
      SAMPLE_ROTATION(s, 1, T, e.MOL_VEL(4, m));
      e.MOL_IDX(3, m) = 1;
    }
    float vcm[3], cr2 = 0;
    for (int d = 0; d < 3; ++d) {
      vcm[d] = 0.5f * (e.MOL_VEL(d + 1, m1) + e.MOL_VEL(d + 1, m2));
      const float dv = e.MOL_VEL(d + 1, m1) - e.MOL_VEL(d + 1, m2);
      cr2 += dv * dv;
    }
    float cr = std::sqrt(cr2);
    const double sigma_cr =
        pd[1] * cr * std::pow(2 * K * pd[4] / (pd[0] * cr2), pd[2] - 0.5) / std::tgamma(2.5 - pd[2]);
    int32_t F = 0, mm2 = m2, p = 1, q = 1;
    float f1 = 0.5f, f2 = 0.5f;
    TRY_REACTION(s, F, c, m1, mm2, p, q, cr2, cr, vcm, f1, f2);
    const double x = F ? sigma_cr : 0.0;
    sum += x;
    sum2 += x * x;
    s.count.MOLECULE_COUNT = count0;  // drop the new atom: the bath stays as it is
  }
  const double mean = sum / trials, se = std::sqrt((sum2 / trials - mean * mean) / trials);
  const double arrhenius = g.REACTION_DATA(RD_PRE_EXPONENTIAL, r) * 1.0e-10 * std::pow(static_cast<double>(T), g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r)) *
                           std::exp(-g.REACTION_DATA(RD_ACTIVATION_ENERGY, r) / (K * T));
  const double ratio = capped_to_arrhenius(K * T, g.REACTION_DATA(RD_ACTIVATION_ENERGY, r), g.REACTION_DATA(RD_RATE_COEFFICIENT, r), pd[2],
                                          g.REACTION_DATA(RD_INTERNAL_DOF, r), g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r));
  const double k_measured = 0.5 * mean, k_se = 0.5 * se;
  EXPECT_GT(s.count.REACTION_TALLY(r), 1000.0);
  RecordProperty("measured_over_arrhenius", std::to_string(k_measured / arrhenius));
  RecordProperty("capped_over_arrhenius", std::to_string(ratio));
  EXPECT_NEAR(k_measured, arrhenius * ratio, 3 * k_se)
      << "Arrhenius " << arrhenius << " capped/Arrhenius " << ratio << " measured/Arrhenius " << k_measured / arrhenius
      << " standard error/Arrhenius " << k_se / arrhenius;
}

struct Totals {
  double mass = 0, momentum[3] = {0, 0, 0}, energy = 0;
};

// Mass, momentum and energy of the molecules, the energy including the energy of
// formation of the atoms (half the dissociation energy of N2 each).
Totals totals(const State& s) {
  const EngineState& e = s.eng;
  const double atom_energy = 0.5 * 1.561e-18;
  Totals t;
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    const int32_t sp = std::abs(e.MOL_IDX(3, m));
    const double mass = s.gas.SPECIES_DATA(SD_MASS, sp);
    t.mass += mass;
    for (int d = 0; d < 3; ++d) {
      t.momentum[d] += mass * e.MOL_VEL(d + 1, m);
      t.energy += 0.5 * mass * e.MOL_VEL(d + 1, m) * e.MOL_VEL(d + 1, m);
    }
    t.energy += e.MOL_VEL(4, m);
    for (int32_t k = 1; k <= s.gas.VIB_MODES(sp); ++k) t.energy += K * e.MOL_VIB(k, m) * s.gas.VIB_TEMP(k, sp);
    if (sp == 2) t.energy += atom_energy;
  }
  return t;
}

TEST(Reactions, DissociatingCollisionsConserveMassMomentumAndEnergy) {
  State s;
  make_nitrogen(s, 30000.0f, 3000, 1.0e21f);
  const Totals before = totals(s);
  for (int step = 0; step < 4; ++step) {
    s.clock.FLOW_TIME += s.clock.DTM;
    COLLIDE_MOLECULES(s);
  }
  const Totals after = totals(s);
  const double dissociations = s.count.REACTION_TALLY(1) + s.count.REACTION_TALLY(2);
  ASSERT_GT(dissociations, 20.0);
  ASSERT_EQ(s.count.REACTION_TALLY(3) + s.count.REACTION_TALLY(4), 0.0);
  EXPECT_EQ(s.count.MOLECULE_COUNT, 3000 + static_cast<int32_t>(dissociations));
  ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));  // the new atoms are in their cells
  EXPECT_NEAR(after.mass, before.mass, 1e-6 * before.mass);
  // The energy taken by one dissociation is about 4e-4 of the total here.
  EXPECT_NEAR(after.energy, before.energy, 1e-5 * before.energy);
  const double p_scale = before.mass * std::sqrt(before.energy / before.mass);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(after.momentum[d], before.momentum[d], 1e-5 * p_scale) << d;
}

TEST(Reactions, RecombinationWithoutAThirdBodyHasNoProbability) {
  // Two atoms alone in their cell: neither recombination (third body N2 or N) finds a
  // third body, even when both pass the one-in-a-hundred test.
  State s;
  make_nitrogen(s, 3000.0f, 200, 1.0e20f);
  EngineState& e = s.eng;
  int32_t c = 0;
  for (int32_t k = 1; k <= s.geom.CELL_COUNT && c == 0; ++k)
    if (e.CELL_SLOTS(CS_COUNT, k) == 2) c = k;
  ASSERT_GT(c, 0);
  int32_t m1 = e.CELL_XREF(e.CELL_SLOTS(CS_OFFSET, c) + 1), m2 = e.CELL_XREF(e.CELL_SLOTS(CS_OFFSET, c) + 2);
  e.MOL_IDX(3, m1) = e.MOL_IDX(3, m2) = 2;
  e.MOL_VEL(1, m1) = 3000.0f;
  int32_t F = 1, p = 2, q = 2;
  float cr2 = 9.0e6f, cr = 3000.0f, f1 = 0.5f, f2 = 0.5f;
  const float vcm[3] = {1500.0f, 0, 0};
  force_next_fraction(s, 0.001);  // first recombination considered
  const int32_t count = s.count.MOLECULE_COUNT;
  TRY_REACTION(s, F, c, m1, m2, p, q, cr2, cr, vcm, f1, f2);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(s.count.MOLECULE_COUNT, count);
  EXPECT_EQ(e.MOL_IDX(3, m1), 2);
  EXPECT_GT(e.MOL_IDX(1, m2), 0);  // not marked for removal
  EXPECT_EQ(cr2, 9.0e6f);
}

TEST(Reactions, PairWithoutReactionsDrawsNothing) {
  State s;
  make_nitrogen(s, 3000.0f, 100, 1.0e20f);
  s.gas.PAIR_REACTION_COUNT(1, 1) = 0;
  const uint64_t state = s.rf.state();
  int32_t F = 1, m2 = 2, p = 1, q = 1;
  float cr2 = 1.0e6f, cr = 1000.0f, f1 = 0.5f, f2 = 0.5f;
  const float vcm[3] = {0, 0, 0};
  TRY_REACTION(s, F, s.eng.MOL_IDX(2, 1), 1, m2, p, q, cr2, cr, vcm, f1, f2);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(s.rf.state(), state);
}

}  // namespace
}  // namespace kolv
