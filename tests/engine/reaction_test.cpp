// Chemical reactions in nitrogen (the built-in reacting-nitrogen model: N2, N).
#include "engine/reactions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "control/gas_models.h"
#include "control/textio.h"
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

// Expected ratio of the dissociation rate of this model to the Arrhenius rate: the
// probability assumes the contributing internal energy distributed as 2 dof square
// terms, while the collision energy takes half of the pair's rotational energy (which
// has 4 square terms). Both averages over collisions in equilibrium, by quadrature in
// units of kT: Et has the collision-weighted density of shape 2.5 - omega.
double model_to_arrhenius(double a, double omega, double zeta, double eta) {
  auto p = [&](double ec) {
    return ec > a ? std::pow(ec - a, zeta + eta + 0.5) / std::pow(ec, zeta + 1.5 - omega) : 0.0;
  };
  auto gamma_density = [](double x, double shape) {
    return x > 0 ? std::pow(x, shape - 1) * std::exp(-x) / std::tgamma(shape) : 0.0;
  };
  const double h = 0.01, top = a + 60;
  double model = 0, tce = 0;
  for (double x = h / 2; x < top; x += h) {
    const double fx = gamma_density(x, 2.5 - omega);
    for (double u = h / 2; x + u < top; u += h) {
      // half of a Gamma(2) energy has density 4 u exp(-2u); the assumed share Gamma(zeta)
      model += fx * 4 * u * std::exp(-2 * u) * p(x + u);
      tce += fx * gamma_density(u, zeta) * p(x + u);
    }
  }
  return model / tce;
}

TEST(Reactions, HeatBathDissociationRateFollowsTheArrheniusRate) {
  const float T = 20000.0f;
  State s;
  make_nitrogen(s, T, 50, 1.0e20f);
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  ASSERT_EQ(g.PAIR_REACTION_COUNT(1, 1), 1);
  printf("DBG state %llu\n", (unsigned long long)s.rf.state()); { float x1 = s.rf(), x2 = s.rf(); printf("DBG rf %g %g %llu\n", x1, x2, (unsigned long long)s.rf.state()); }
  printf("DBG rd %g %g %g %g %g %g vc %d\n", g.REACTION_DATA(1,1), g.REACTION_DATA(2,1), g.REACTION_DATA(3,1), g.REACTION_DATA(4,1), g.REACTION_DATA(5,1), g.REACTION_DATA(6,1), s.eng.MOL_VEL_COUNT);
  const int32_t r = g.PAIR_REACTIONS(1, 1, 1);
  const float* pd = &e.PAIR_DATA(1, 1, 1);
  const float vmp = std::sqrt(2.0f * phys::BOLTZ * T / g.SPECIES_DATA(4, 1));
  const int32_t m1 = 1, m2 = 2, c = e.MOL_IDX(2, m1);
  const int32_t count0 = s.count.MOLECULE_COUNT;
  // Independent pairs from the equilibrium at T: the rate coefficient is the mean of
  // sigma cr F over pairs (F the reaction flag), the rate per volume being k n^2.
  const int trials = 600000;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < trials; ++i) {
    for (int32_t m : {m1, m2}) {
      float a = 0, b = 0, w = 0, unused = 0;
      NORMAL_PAIR(s, a, b, vmp);
      NORMAL_PAIR(s, w, unused, vmp);
      if (i < 1) printf("DBG ab %g %g %g\n", a, b, w);
      e.MOL_VEL(1, m) = a, e.MOL_VEL(2, m) = b, e.MOL_VEL(3, m) = w;
      SAMPLE_ROTATION(s, 1, T, e.MOL_VEL(4, m));
      e.MOL_IDX(3, m) = 1;
    }
    if (i < 2) printf("DBG v %g %g %g %g vmp %g\n", e.MOL_VEL(1, m1), e.MOL_VEL(2, m1), e.MOL_VEL(3, m1), e.MOL_VEL(4, m1), vmp);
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
  const double arrhenius = g.REACTION_DATA(3, r) * 1.0e-10 * std::pow(static_cast<double>(T), g.REACTION_DATA(4, r)) *
                           std::exp(-g.REACTION_DATA(2, r) / (K * T));
  const double ratio = model_to_arrhenius(g.REACTION_DATA(2, r) / (K * T), pd[2], g.REACTION_DATA(1, r),
                                          g.REACTION_DATA(4, r));
  const double k_measured = 0.5 * mean, k_se = 0.5 * se;
  EXPECT_GT(s.count.REACTION_TALLY(r), 1000.0);
  EXPECT_NEAR(k_measured, arrhenius * ratio, 3 * k_se)
      << "Arrhenius " << arrhenius << " model/Arrhenius " << ratio << " measured/Arrhenius " << k_measured / arrhenius;
}

}  // namespace
}  // namespace kolv
