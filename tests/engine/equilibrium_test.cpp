#include "run/state.h"
#include "engine/equilibrium.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

namespace kolv {
namespace {

TEST(Equilibrium, ErfAndGammaFollowTheFunctions) {
  for (float x : {-5.0f, -1.3f, -0.2f, 0.0f, 0.4f, 1.0f, 2.5f, 3.99f, 4.0f})
    EXPECT_NEAR(ERF(x), std::erf(x), 3.0e-7) << x;
  for (float x : {0.3f, 1.0f, 1.5f, 1.69f, 2.0f, 2.5f, 4.2f})
    EXPECT_NEAR(GAMMA(x) / std::tgamma(x), 1.0, 1.0e-4) << x;
}

TEST(Equilibrium, NormalPairHasMaxwellianComponents) {
  // Each component has mean 0 and variance scale^2 / 2; with N samples the standard
  // error of the mean is sqrt(1/(2N)) and that of the variance sqrt(2/N)/2.
  State s;
  const int n = 200000;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (int i = 0; i < n; ++i) {
    float a, b;
    NORMAL_PAIR(s, a, b, 1.0f);
    sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
  }
  const double se_mean = std::sqrt(0.5 / n), se_var = 0.5 * std::sqrt(2.0 / n);
  EXPECT_NEAR(sa / n, 0.0, 3 * se_mean);
  EXPECT_NEAR(sb / n, 0.0, 3 * se_mean);
  EXPECT_NEAR(saa / n, 0.5, 3 * se_var);
  EXPECT_NEAR(sbb / n, 0.5, 3 * se_var);
  EXPECT_NEAR(sab / n, 0.0, 3 * 0.5 / std::sqrt(n));  // independent
}

TEST(Equilibrium, InternalEnergiesHaveTheirEquilibriumMeans) {
  State s;
  test::set_gas(s, test::Gas::VibratingNitrogen);
  const float t = 3000.0f, k = 1.3806e-23f;
  const int n = 100000;
  // Rotation with two degrees of freedom: exponential energy, mean kT, sd kT.
  double er = 0;
  for (int i = 0; i < n; ++i) {
    float e;
    SAMPLE_ROTATION(s, 1, t, e);
    er += e / (k * t);
  }
  EXPECT_NEAR(er / n, 1.0, 3.0 / std::sqrt(n));
  // Three degrees of freedom (the acceptance branch): mean 1.5 kT, variance 1.5 (kT)^2.
  s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, 1) = 3;
  er = 0;
  for (int i = 0; i < n; ++i) {
    float e;
    SAMPLE_ROTATION(s, 1, t, e);
    er += e / (k * t);
  }
  EXPECT_NEAR(er / n, 1.5, 3.0 * std::sqrt(1.5 / n));
  // Vibration: the level is the integer part of an exponential variate of mean T / theta,
  // a geometric distribution with ratio q = exp(-theta / T): mean q / (1 - q).
  const double q = std::exp(-3371.0 / t), mean = q / (1 - q), sd = std::sqrt(q) / (1 - q);
  double lv = 0;
  int8_t most = 0;
  for (int i = 0; i < n; ++i) {
    int8_t level;
    SAMPLE_VIBRATION(s, 1, t, level, 1);
    lv += level;
    most = std::max(most, level);
  }
  EXPECT_NEAR(lv / n, mean, 3 * sd / std::sqrt(n));
  int8_t hot;
  s.gas.VIB_TEMP(1, 1) = 1.0e-3f;  // a huge temperature ratio is capped at 127
  SAMPLE_VIBRATION(s, 1, t, hot, 1);
  EXPECT_EQ(hot, 127);
}

}  // namespace
}  // namespace kolv
