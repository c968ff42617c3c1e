#include <gtest/gtest.h>

#include <cmath>

#include "run/state.h"
#include "engine/entry.h"
#include "engine/equilibrium.h"
#include "engine/initialisation.h"
#include "engine/surface_interaction.h"
#include "engine_fixture.h"
#include "geometry/surface_geometry.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

constexpr double K = 1.3806e-23;

// One molecule of argon and one wall element along the x axis with the flow above it
// (normal (0, 1)), of the given kind (temperature > 0, -1 specular, -2 adiabatic) and
// tangential wall speed.
struct Wall {
  State s;
  explicit Wall(float temperature, float v1 = 0.0f) {
    test::set_gas(s, Gas::Argon);
    test::make_box(s, Box{});
    test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, 1);
    INITIALISE_FLOW(s);
    GeometryState& g = s.geom;
    g.ELEMENT_COUNT = 1;
    g.PT_SURF.allocate({2});
    g.PT_SURF(1) = g.PT_SURF(2) = 1;
    g.EL_PTS.allocate({3, 1});
    g.EL_PTS(1, 1) = 1;
    g.EL_DATA.allocate({9, 1});
    g.EL_DATA(ED_NX, 1) = 0.0f;
    g.EL_DATA(ED_NY, 1) = 1.0f;
    g.EL_DATA(ED_TEMPERATURE, 1) = temperature;
    s.surf.SURF_VEL.allocate({2, 1});
    s.surf.SURF_VEL(1, 1) = v1;  // along the tangent (ny, -nx) = (1, 0)
    s.cas.SURFACE_COUNT = 1;
    s.surf.SURF_TEMP.allocate({1});
    s.surf.SURF_TEMP(1) = temperature;
    set_wall_models(s);
    allocate_sample_arrays(s);
    s.count.MOLECULE_COUNT = 1;
  }
  // A molecule arriving from a 1000 K Maxwellian towards the wall.
  void arrive() {
    float a, b, c, d;
    NORMAL_PAIR(s, a, b, 900.0f);
    NORMAL_PAIR(s, c, d, 900.0f);
    s.eng.MOL_VEL(1, 1) = a;
    s.eng.MOL_VEL(2, 1) = -std::fabs(b);
    s.eng.MOL_VEL(3, 1) = c;
  }
  double energy() const {
    double e = 0;
    for (int k = 1; k <= 3; ++k) e += 0.5 * 6.63e-26 * std::pow(s.eng.MOL_VEL(k, 1), 2);
    return e;
  }
};

TEST(SurfaceInteraction, SpecularReflectionKeepsEveryMoleculesEnergy) {
  Wall w(-1.0f);
  double normal_momentum = 0;
  for (int i = 0; i < 1000; ++i) {
    w.arrive();
    const double before = w.energy();
    const float vn = w.s.eng.MOL_VEL(2, 1), u = w.s.eng.MOL_VEL(1, 1);
    REFLECT_PLANE(w.s, 1, 1);
    ASSERT_NEAR(w.energy() / before, 1.0, 1e-6);
    ASSERT_EQ(w.s.eng.MOL_VEL(2, 1), -vn);
    ASSERT_EQ(w.s.eng.MOL_VEL(1, 1), u);
    normal_momentum += 2 * 6.63e-26 * std::fabs(vn);
  }
  const double* ss = &w.s.eng.SURF_SAMPLE(0, 1, 1);
  EXPECT_EQ(ss[0], 1000.0);
  EXPECT_NEAR(ss[2] / normal_momentum, 1.0, 1e-6);
  EXPECT_NEAR(ss[3], 0.0, 1e-9 * normal_momentum);
  EXPECT_NEAR((ss[5] + ss[6]) / ss[5], 0.0, 1e-6);
}

TEST(SurfaceInteraction, DiffuseWallReemitsAtItsTemperature) {
  // Re-emitted molecules: the flux-weighted normal component has mean energy k Tw, each
  // tangential component 1/2 k Tw about the wall's velocity; the normal energy is
  // exponentially distributed (standard deviation k Tw), the tangential one chi-square
  // with one degree (standard deviation sqrt(2)/2 k Tw).
  const float tw = 500.0f, v1 = 200.0f;
  Wall w(tw, v1);
  const int n = 40000;
  double en = 0, et = 0, mt = 0;
  for (int i = 0; i < n; ++i) {
    w.arrive();
    REFLECT_PLANE(w.s, 1, 1);
    const double u = w.s.eng.MOL_VEL(1, 1), v = w.s.eng.MOL_VEL(2, 1);
    ASSERT_GT(v, 0.0);
    en += 0.5 * 6.63e-26 * v * v / (K * tw);
    et += 0.5 * 6.63e-26 * (u - v1) * (u - v1) / (K * tw);
    mt += u;
  }
  EXPECT_NEAR(en / n, 1.0, 3.0 / std::sqrt(n));
  EXPECT_NEAR(et / n, 0.5, 3.0 * std::sqrt(0.5) / std::sqrt(n));
  EXPECT_NEAR(mt / n, v1, 3.0 * std::sqrt(K * tw / 6.63e-26 / n));
}

TEST(SurfaceInteraction, AdiabaticWallCountsFourDegreesOfFreedomForAnAtom) {
  Wall w(-2.0f);
  w.arrive();
  const double e = w.energy();
  REFLECT_PLANE(w.s, 1, 1);
  EXPECT_EQ(w.s.eng.SURF_TEMP_SAMPLE(1, 1), 4.0);
  EXPECT_NEAR(w.s.eng.SURF_TEMP_SAMPLE(2, 1) / e, 1.0, 1e-6);
  EXPECT_GT(w.s.eng.MOL_VEL(2, 1), 0.0f);  // re-emitted diffusely into the flow
}

// Mean and variance of q under the density q exp(-(q - s)^2) on q >= 0 (numerically).
std::pair<double, double> crossing_moments(double s) {
  double m0 = 0, m1 = 0, m2 = 0;
  for (double q = 0.00005; q < s + 10; q += 0.0001) {
    const double f = q * std::exp(-(q - s) * (q - s));
    m0 += f, m1 += f * q, m2 += f * q * q;
  }
  return {m1 / m0, m2 / m0 - (m1 / m0) * (m1 / m0)};
}

TEST(StreamEntry, EntersTheOneSidedFluxWithTheCrossingVelocities) {
  // Stream side at minimum x, vacuum elsewhere; speed ratios 0 (rest) and 1.5 (inflow).
  for (float sr : {0.0f, 1.5f}) {
    State s;
    test::set_gas(s, Gas::HardSphere);
    Box b;
    b.sides[0] = 3, b.sides[1] = b.sides[2] = b.sides[3] = 4;
    test::make_box(s, b);
    const float t = 300.0f, vmp = std::sqrt(2.0f * 1.3806e-23f * t / 5.0e-26f);
    test::set_stream(s, 1.0e20f, t, sr * vmp, 100.0f, 5000);
    INITIALISE_FLOW(s);
    const int32_t n0 = s.count.MOLECULE_COUNT;
    const int passes = 100;
    s.clock.FLOW_TIME = s.clock.ENTRY_TIME + (passes - 0.5f) * s.clock.ENTRY_INTERVAL;
    STREAM_ENTRY(s);
    // n sqrt(kT / (2 pi m)) (exp(-s^2) + sqrt(pi) s (1 + erf s)) per unit length and time.
    const double flux = 1.0e20 * std::sqrt(K * t / (2 * M_PI * 5.0e-26)) *
                        (std::exp(-sr * sr) + std::sqrt(M_PI) * sr * (1 + std::erf(sr)));
    const double expected = flux * 0.1 * passes * s.clock.ENTRY_INTERVAL / s.cas.FNUM;
    const int32_t entered = s.count.MOLECULE_COUNT - n0;
    EXPECT_EQ(s.count.TOTAL_ENTERED, entered);
    EXPECT_NEAR(entered, expected, 1.0 + 1e-5 * expected) << sr;  // the carried fraction
    // Normal speeds of the entered molecules, and the tangential stream velocity.
    const auto [mean, var] = crossing_moments(sr);
    double q = 0, v = 0;
    for (int32_t m = n0 + 1; m <= s.count.MOLECULE_COUNT; ++m) {
      ASSERT_NEAR(s.eng.MOL_POS(1, m), 0.0, 1e-6);
      q += s.eng.MOL_VEL(1, m) / vmp;
      v += s.eng.MOL_VEL(2, m);
    }
    EXPECT_NEAR(q / entered, mean, 3 * std::sqrt(var / entered)) << sr;
    EXPECT_NEAR(v / entered, 100.0, 3 * vmp * std::sqrt(0.5 / entered)) << sr;
    ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));
  }
}

}  // namespace
}  // namespace kolv
