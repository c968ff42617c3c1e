// The property formulas of the output step on hand-built sample sums: each expected
// value comes from the kinetic-theory definition applied to the molecules put in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/parallel_step.h"
#include "run/state.h"
#include "results/properties.h"

namespace kolv {
namespace {

// The sums are built with this value and the results are compared with it. The surface temperature
// is held to 1e-5, so a constant in the property code that differs by more than that fraction,
// 1.380649E-23 for instance, would fail there.
constexpr double K = 1.3806E-23;
constexpr double PI = 3.14159265358979;

struct Species {
  double mass;
  int rot_dof;
  double theta;  // characteristic vibrational temperature, 0 for none
};

// `cells` cells (the sums go to `cell`), `samples` samples; the sums are filled molecule
// by molecule.
struct Fixture {
  State s;
  int cell = 1;
  explicit Fixture(const std::vector<Species>& sp, int samples, int cells = 1) {
    const int n = static_cast<int>(sp.size());
    bool rot = false, vib = false;
    for (const Species& x : sp) {
      rot = rot || x.rot_dof > 0;
      vib = vib || x.theta > 0;
    }
    s.gas.SPECIES_COUNT = n;
    s.gas.MAX_VIB_MODES = vib ? 1 : 0;
    s.eng.MOL_VEL_COUNT = rot ? 4 : 3;
    s.gas.SPECIES_DATA.allocate({4, n});
    s.gas.SPECIES_INT.allocate({2, n});
    s.gas.STREAM_FRACTION.allocate({n});
    if (vib) {
      s.gas.VIB_MODES.allocate({n});
      s.gas.VIB_TEMP.allocate({1, n});
    }
    for (int L = 1; L <= n; ++L) {
      s.gas.SPECIES_DATA(SD_MASS, L) = static_cast<float>(sp[L - 1].mass);
      s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, L) = sp[L - 1].rot_dof;
      if (vib) {
        s.gas.VIB_MODES(L) = sp[L - 1].theta > 0 ? 1 : 0;
        s.gas.VIB_TEMP(1, L) = static_cast<float>(sp[L - 1].theta);
      }
    }
    s.eng.CELL_SAMPLE.allocate({9 + s.gas.MAX_VIB_MODES, cells, n}, {0, 1, 1});
    s.eng.CELL_COLLISIONS.allocate({cells});
    s.eng.CELL_SEPARATION.allocate({cells});
    s.res.VAR.allocate({19 + n, cells}, {0, 1});
    s.count.SAMPLE_COUNT = samples;
    s.cas.FNUM = 1.0e15f;
  }
  void add(int L, double u, double v, double w, double erot, double evib, int times) {
    for (int i = 0; i < times; ++i) {
      double* row = &s.eng.CELL_SAMPLE(0, cell, L);
      row[0] += 1;
      row[1] += 1;
      row[2] += u;
      row[3] += v;
      row[4] += w;
      row[5] += u * u;
      row[6] += v * v;
      row[7] += w * w;
      if (s.eng.MOL_VEL_COUNT == 4) row[8] += erot;
      if (s.gas.MAX_VIB_MODES > 0) row[9] += evib;
    }
  }
  // Six molecules about the mean (U, V, 0) with thermal speeds +-a on each axis, each
  // `times` times: translational temperature m a^2 / (3k).
  void add_star(int L, double U, double V, double a, double erot, double evib, int times) {
    add(L, U + a, V, 0, erot, evib, times);
    add(L, U - a, V, 0, erot, evib, times);
    add(L, U, V + a, 0, erot, evib, times);
    add(L, U, V - a, 0, erot, evib, times);
    add(L, U, V, a, erot, evib, times);
    add(L, U, V, -a, erot, evib, times);
  }
  float var(int i) const { return s.res.VAR(i, 1); }
};

// The tolerance is a fraction of the expected value, so an expected zero would allow no error at
// all; zeros are compared with EXPECT_EQ instead.
void expect_rel(double got, double want, double tol, const char* what) {
  EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

// The flow table's worst separation ratio is that of the cells written: a cell with
// too few molecules sampled and a far worse ratio does not count; the same with the
// rows made on a team of threads.
TEST(CellProperties, FlowTableTakesTheWorstSeparationOfTheCellsWritten) {
  for (const int threads : {1, 3}) {
    Fixture f({{6.63e-26, 0, 0}}, 10, 2);
    set_threads(f.s, threads);
    f.s.geom.CELL_COUNT = 2;
    f.s.geom.RCELL.allocate({RC_ROWS, 2});
    for (int c = 1; c <= 2; ++c) {
      f.cell = c;
      f.add_star(1, 300, 0, 500, 0, 0, c == 1 ? 10 : 2);  // 60 molecules, and 12 (too few)
      f.s.eng.CELL_COLLISIONS(c) = 40;
      f.s.eng.CELL_SEPARATION(c) = 40 * (c == 1 ? 1.0e-4 : 1.0e-2);
      f.s.geom.RCELL(RC_VOLUME, c) = 2.0e-4f;
    }
    f.s.clock.FLOW_TIME = 3.0e-3f;
    f.s.count.SAMPLE_START_TIME = 1.0e-3f;
    std::vector<int32_t> written;
    make_flow_table(f.s, written);
    EXPECT_EQ(written, (std::vector<int32_t>{1, 1, 0})) << threads;
    EXPECT_GT(f.s.res.VAR(V_SEPARATION_RATIO, 1), 0.0f);
    EXPECT_GT(f.s.res.VAR(V_SEPARATION_RATIO, 2), f.s.res.VAR(V_SEPARATION_RATIO, 1));
    EXPECT_EQ(f.s.count.WORST_SEPARATION_RATIO, f.s.res.VAR(V_SEPARATION_RATIO, 1)) << threads;
  }
}

TEST(CellProperties, OneSpeciesMonatomic) {
  const double m = 6.63e-26, a = 500.0, U = 300.0, V = -100.0, vol = 2.0e-4;
  Fixture f({{m, 0, 0}}, 10);
  f.add_star(1, U, V, a, 0, 0, 10);  // 60 molecules in 10 samples
  f.s.eng.CELL_COLLISIONS(1) = 40;
  f.s.eng.CELL_SEPARATION(1) = 40 * 1.0e-4;
  f.s.clock.FLOW_TIME = 3.0e-3f;
  f.s.count.SAMPLE_START_TIME = 1.0e-3f;
  EXPECT_EQ(cell_properties(f.s, 1, static_cast<float>(vol), 0.5f, 0.25f), 1);

  const double n = 6.0 * 1.0e15 / vol, T = m * a * a / (3 * K);
  expect_rel(f.var(0), 60, 1e-6, "sampled");
  EXPECT_FLOAT_EQ(f.var(1), 0.5f);
  EXPECT_FLOAT_EQ(f.var(2), 0.25f);
  expect_rel(f.var(3), n, 1e-5, "number density");
  expect_rel(f.var(4), n * m, 1e-5, "density");
  expect_rel(f.var(5), U, 1e-5, "u");
  expect_rel(f.var(6), V, 1e-5, "v");
  expect_rel(f.var(8), T, 1e-4, "translational temperature");
  EXPECT_EQ(f.var(9), 0.0f);
  EXPECT_EQ(f.var(10), 0.0f);
  expect_rel(f.var(11), T, 1e-4, "overall temperature");
  expect_rel(f.var(7), n * K * T, 1e-4, "pressure");
  const double speed = std::sqrt(U * U + V * V);
  expect_rel(f.var(12), speed / std::sqrt(5.0 / 3.0 * K * T / m), 1e-4, "Mach number");
  expect_rel(f.var(13), 6.0, 1e-6, "molecules per cell");
  const double mct = 2.0e-3 * 6.0 / (2.0 * 40);  // each collision involves two molecules
  expect_rel(f.var(14), mct, 1e-5, "mean collision time");
  expect_rel(f.var(15), std::sqrt(8 * K * T / (PI * m)) * mct, 1e-4, "mean free path");
  expect_rel(f.var(16), 1.0e-4 / f.var(15), 1e-4, "separation ratio");
  expect_rel(f.var(17), speed, 1e-5, "flow speed");
  expect_rel(f.var(18), std::atan2(V, U) * 180 / PI, 1e-4, "flow angle");
  EXPECT_FLOAT_EQ(f.var(19), 100.0f);
}

TEST(CellProperties, TwoSpeciesWithRotation) {
  // N2-like (rotating) and O-like (monatomic) molecules at a common temperature, the
  // heavy species moving faster: the flow velocity is the mass average.
  const double m1 = 4.65e-26, m2 = 2.66e-26, T = 800.0, vol = 1.0e-3;
  // Each species gets its own thermal speed so that m a^2 / (3k) is 800 K for both, in spite of
  // the different masses.
  const double a1 = std::sqrt(3 * K * T / m1), a2 = std::sqrt(3 * K * T / m2);
  Fixture f({{m1, 2, 0}, {m2, 0, 0}}, 5);
  f.add_star(1, 1000, 0, a1, K * T, 0, 15);  // rotational energy k T per molecule: 2 dof at T
  f.add_star(2, 400, 0, a2, 0, 0, 5);
  f.s.eng.CELL_COLLISIONS(1) = 1;  // too few collisions for a collision time
  EXPECT_EQ(cell_properties(f.s, 1, static_cast<float>(vol), 0, 0), 1);
  const double n1 = 90, n2 = 30, ntot = 120;
  // The mass average is about 904 m/s where a plain average over molecules would be 850, so the
  // check tells the two apart.
  const double u = (m1 * n1 * 1000 + m2 * n2 * 400) / (m1 * n1 + m2 * n2);
  // Translational temperature includes the diffusion of each species about u.
  const double ttr = (n1 * (3 * K * T + m1 * (1000 - u) * (1000 - u)) + n2 * (3 * K * T + m2 * (400 - u) * (400 - u))) /
                     (3 * K * ntot);
  const double trot = T;
  // Two rotational degrees of freedom on 90 of 120 molecules average to 1.5. With ttr near 848.5 K
  // the overall temperature is (3 x 848.5 + 1.5 x 800) / 4.5, about 832 K.
  const double fr = 2.0 * n1 / ntot;
  const double tov = (3 * ttr + fr * trot) / (3 + fr);
  expect_rel(f.var(3), ntot * 1.0e15 / (5 * vol), 1e-5, "number density");
  expect_rel(f.var(4), (n1 * m1 + n2 * m2) * 1.0e15 / (5 * vol), 1e-5, "density");
  expect_rel(f.var(5), u, 1e-5, "mass-average u");
  expect_rel(f.var(8), ttr, 1e-4, "translational temperature");
  expect_rel(f.var(9), trot, 1e-4, "rotational temperature");
  expect_rel(f.var(11), tov, 1e-4, "overall temperature");
  const double mbar = (n1 * m1 + n2 * m2) / ntot, dof = 3 + fr;
  expect_rel(f.var(12), u / std::sqrt((dof + 2) / dof * K * tov / mbar), 1e-4, "Mach number");
  // With no usable collision time the row holds the large value 1e10, and the separation ratio is
  // then zero.
  EXPECT_FLOAT_EQ(f.var(14), 1.0e10f);
  EXPECT_EQ(f.var(16), 0.0f);
  expect_rel(f.var(19), 75.0, 1e-6, "percent of species 1");
  expect_rel(f.var(20), 25.0, 1e-6, "percent of species 2");
}

// Equilibrium vibrational energy of one mode at temperature T.
double vib_energy(double theta, double T) { return K * theta / (std::exp(theta / T) - 1); }

TEST(CellProperties, VibrationalTemperature) {
  const double m = 4.65e-26, theta = 3371.0, vol = 1.0e-3;
  struct Case {
    double t, tv;
  } cases[] = {{2000, 2000}, {5000, 5000}, {3000, 2500}};
  // The first two cases are in equilibrium, so the starting temperature is already the answer and
  // 1e-4 is enough. The third has vibration at 2500 K against 3000 K for the other modes, and its
  // iterated result is allowed 1 percent.
  for (const Case& c : cases) {
    Fixture f({{m, 2, theta}, {2.66e-26, 0, 0}}, 4);
    f.add_star(1, 0, 0, std::sqrt(3 * K * c.t / m), K * c.t, vib_energy(theta, c.tv), 20);
    f.add_star(2, 0, 0, std::sqrt(3 * K * c.t / 2.66e-26), 0, 0, 20);
    cell_properties(f.s, 1, static_cast<float>(vol), 0, 0);
    // The iteration starts at the overall temperature and converges to the temperature
    // whose equilibrium energy matches the sampled one.
    expect_rel(f.var(10), c.tv, c.t == c.tv ? 1e-4 : 0.01, "vibrational temperature");
    // Effective degrees of freedom of the mode, averaged over both species; at 2000 K this is
    // about 0.38. The 1.0 in the next line is the rotational share, two degrees of freedom on half
    // the molecules.
    const double fv = 0.5 * 2 * (theta / c.tv) / (std::exp(theta / c.tv) - 1);  // half the molecules vibrate
    const double tov = (3 * c.t + 1.0 * c.t + fv * c.tv) / (3 + 1.0 + fv);
    expect_rel(f.var(11), tov, 0.01, "overall temperature");
    // Only the third case can tell the temperatures apart: the overall value there is about 2947
    // K, which would put the pressure nearly 2 percent low, far beyond the tolerance.
    expect_rel(f.var(7), f.var(3) * K * c.t, 1e-4, "pressure uses the temperature before vibration");
  }
}

TEST(CellProperties, SparseAndEmptyCells) {
  Fixture f({{6.63e-26, 0, 0}}, 10);
  f.add_star(1, 100, 0, 300, 0, 0, 3);  // 18 molecules: fewer than 25
  // A return of 0 marks the cell as too sparse, yet its properties are still worked out, as the
  // density check shows.
  EXPECT_EQ(cell_properties(f.s, 1, 1e-3f, 0, 0), 0);
  EXPECT_GT(f.var(3), 0.0f);

  Fixture e({{6.63e-26, 0, 0}}, 10);
  // Filling with 7 first proves that an empty cell has its rows set to zero and not merely left
  // untouched.
  e.s.res.VAR.fill(7.0f);
  EXPECT_EQ(cell_properties(e.s, 1, 1e-3f, 0, 0), 0);
  for (int i = 3; i <= 19; ++i) EXPECT_EQ(e.var(i), 0.0f) << i;
}

TEST(CellProperties, ZeroVolumeCellShowsTheStream) {
  Fixture f({{4.65e-26, 2, 0}, {2.66e-26, 0, 0}}, 10);
  f.s.cas.STREAM_DENSITY = 1e20f;
  f.s.cas.STREAM_MASS_DENSITY = 4e-6f;
  f.s.cas.STREAM_U = 700;
  f.s.cas.STREAM_V = 10;
  f.s.cas.STREAM_TEMPERATURE = 250;
  f.s.cas.STREAM_MACH = 2.2f;
  f.s.gas.STREAM_FRACTION(1) = 0.8f;
  f.s.gas.STREAM_FRACTION(2) = 0.2f;
  // A zero volume allows no density from samples, so the stream values stand in and the cell
  // returns 1 although no molecule was added.
  EXPECT_EQ(cell_properties(f.s, 1, 0.0f, 1, 2), 1);
  // Entry 0 belongs to row 3. All four temperatures are the stream's, the pressure in row 7 is
  // zero, and the collision time in row 14 is -1, unlike the 1e10 of a cell with too few
  // collisions.
  const float want[] = {1e20f, 4e-6f, 700, 10, 0, 250, 250, 250, 250, 2.2f, 0, -1, 0, 0};
  for (int i = 3; i <= 16; ++i) EXPECT_EQ(f.var(i), want[i - 3]) << i;
  EXPECT_FLOAT_EQ(f.var(19), 80.0f);
  EXPECT_FLOAT_EQ(f.var(20), 20.0f);
}

TEST(SurfaceProperties, FluxesTemperatureAndSpecies) {
  State s;
  s.gas.SPECIES_COUNT = 2;
  s.eng.SURF_SAMPLE.allocate({7, 3, 2}, {0, 1, 1});
  s.eng.SURF_TEMP_SAMPLE.allocate({2, 3});
  s.res.VARS.allocate({12, 1, 3}, {0, 1, 1});
  s.cas.FNUM = 2.0e14f;
  s.clock.FLOW_TIME = 0.03f;
  s.count.SAMPLE_START_TIME = 0.01f;
  // Element 2 is written to point 3 of surface 1, so mixing up any two of these indices would miss
  // the expected entry.
  const int e = 2;
  for (int k = 0; k <= 6; ++k) {
    // The species sums add to 40 (k + 1), a different total for each row, so a flux taken from the
    // wrong row is noticed. Row 0 gives the 40 sampled molecules, split 30 to 10, hence 75 and 25
    // percent.
    s.eng.SURF_SAMPLE(k, e, 1) = 30.0 * (k + 1);
    s.eng.SURF_SAMPLE(k, e, 2) = 10.0 * (k + 1);
  }
  s.eng.SURF_TEMP_SAMPLE(1, e) = 40;
  s.eng.SURF_TEMP_SAMPLE(2, e) = 40 * 0.5 * K * 300;  // (2/k) x mean = 300 K
  surface_element_properties(s, 1, 3, e, 0.5f, 0.75f);
  // FNUM over sampled time times area: 2e14 / (0.02 x 0.5) = 2e16.
  const double A = 2.0e14 / (0.02 * 0.5);
  EXPECT_FLOAT_EQ(s.res.VARS(VS_SAMPLED, 1, 3), 40.0f);
  EXPECT_FLOAT_EQ(s.res.VARS(VS_DISTANCE, 1, 3), 0.75f);
  for (int k = 1; k <= 6; ++k) expect_rel(s.res.VARS(k + 1, 1, 3), A * 40.0 * (k + 1), 1e-5, "flux");
  // Net heat flux adds sample rows 5 and 6, whose factors are 6 and 7: 2e16 x 40 x 13 = 1.04e19.
  expect_rel(s.res.VARS(VS_NET_HEAT_FLUX, 1, 3), A * 40.0 * (6 + 7), 1e-5, "net heat flux");
  expect_rel(s.res.VARS(VS_SURFACE_TEMPERATURE, 1, 3), 300.0, 1e-5, "surface temperature");
  expect_rel(s.res.VARS(VS_SPECIES_PERCENT + 1, 1, 3), 75.0, 1e-6, "species 1");
  expect_rel(s.res.VARS(VS_SPECIES_PERCENT + 2, 1, 3), 25.0, 1e-6, "species 2");
}

}  // namespace
}  // namespace kolv
