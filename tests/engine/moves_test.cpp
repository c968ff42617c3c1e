#include "run/state.h"
#include "engine/moves.h"
#include "engine/parallel_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../geometry/geometry_fixture.h"
#include "engine/initialisation.h"
#include "engine_fixture.h"
#include "geometry/cell_location.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

constexpr double K = 1.3806e-23;

double total_energy(const State& s) {
  const test::Moments mo = test::moments(s);
  return mo.kinetic_energy + mo.rotational_energy + mo.vibrational_energy;
}

TEST(Moves, ClosedBoxOfAirKeepsMoleculesEnergyAndTheEquilibriumCollisionRate) {
  // Air at rest in a box whose four sides are planes of symmetry. Reflections at the
  // planes and collisions conserve energy; the collision rate per unit volume is
  // 1/2 n nu summed over the species pairs of the mixture (variable hard spheres).
  State s;
  test::set_gas(s, Gas::Air);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, 30000);
  s.cas.SAMPLES_PER_OUTPUT = 1000;  // a sample nearly every step
  INITIALISE_FLOW(s);
  const int32_t n0 = s.count.MOLECULE_COUNT;
  const double e0 = total_energy(s);
  test::run_steps(s, 50);
  const double c0 = s.count.TOTAL_COLLISIONS;
  const float t0 = s.clock.FLOW_TIME;
  test::run_steps(s, 300);
  const double got = s.count.TOTAL_COLLISIONS - c0;
  const double elapsed = s.clock.FLOW_TIME - t0;
  EXPECT_EQ(s.count.MOLECULE_COUNT, n0);
  EXPECT_EQ(s.count.TOTAL_EXITED, 0.0);
  EXPECT_GT(s.count.TOTAL_MOVES, 300.0 * n0 * 0.9);
  EXPECT_NEAR(total_energy(s) / e0, 1.0, 1e-5);
  CHECK_CELL_INDEX(s);
  ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));
  // Every molecule lies in the working section and in the cell its field names.
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    int32_t n = 0;
    FIND_CELL(s, n, s.eng.MOL_POS(1, m), s.eng.MOL_POS(2, m));
    ASSERT_EQ(s.geom.ICELL(2, n), s.eng.MOL_IDX(2, m)) << m;
  }
  // Theory: per unit volume 1/2 sum over pairs p, q of n_p n_q 2 sqrt(pi) d_pq^2
  // (T / Tref)^(1 - omega_pq) sqrt(2 k Tref / mr_pq).
  const GasState& g = s.gas;
  const double n = s.cas.STREAM_DENSITY, t = s.cas.STREAM_TEMPERATURE;
  double rate = 0;
  for (int p = 1; p <= 2; ++p) {
    for (int q = 1; q <= 2; ++q) {
      const double d = 0.5 * (g.SPECIES_DATA(SD_DIAMETER, p) + g.SPECIES_DATA(SD_DIAMETER, q));
      const double omega = 0.5 * (g.SPECIES_DATA(SD_OMEGA, p) + g.SPECIES_DATA(SD_OMEGA, q));
      const double mp = g.SPECIES_DATA(SD_MASS, p), mq = g.SPECIES_DATA(SD_MASS, q), mr = mp * mq / (mp + mq);
      rate += 0.5 * n * g.STREAM_FRACTION(p) * n * g.STREAM_FRACTION(q) * 2 * std::sqrt(M_PI) * d * d *
              std::pow(t / 273.0, 1 - omega) * std::sqrt(2 * K * 273.0 / mr);
    }
  }
  double volume = 0;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) volume += s.geom.RCELL(RC_VOLUME, c);
  const double expected = rate * volume * elapsed / s.cas.FNUM;
  EXPECT_NEAR(got / expected, 1.0, 3.0 / std::sqrt(expected));
  // Rotation stays in equilibrium with translation.
  const test::Moments mo = test::moments(s);
  EXPECT_NEAR(mo.rotational_energy / (n0 * K) / mo.translational_temperature, 1.0,
              3 * std::sqrt(1.0 / n0 + 2.0 / (3 * n0)));
}

TEST(Moves, AxiallySymmetricPathsAreStraightLinesInThreeDimensions) {
  // Without collisions or walls a molecule moves on a straight 3-D line: mapped back to
  // (x, r) its position after an elapsed time t is (x0 + u t, sqrt((r0 + v t)^2 + (w t)^2))
  // and its radial velocity ((r0 + v t) v + w^2 t) / r, whatever the sub-moves.
  State s;
  s.sw.AXISYMMETRIC = 1;
  test::set_gas(s, Gas::Argon);
  Box b;
  b.xmin = -1.0f, b.xmax = 1.0f, b.ymin = 0.0f, b.ymax = 1.0f;
  b.nx = b.ny = 20;
  b.sides[0] = b.sides[1] = b.sides[3] = 4;
  b.sides[2] = 1;
  test::make_box(s, b);
  test::set_stream(s, 1.0e15f, 300.0f, 0.0f, 0.0f, 400);
  INITIALISE_FLOW(s);
  EngineState& e = s.eng;
  const int32_t n = s.count.MOLECULE_COUNT;
  struct Start { double x, r, u, v, w, t; };
  std::vector<Start> start;
  for (int32_t m = 1; m <= n; ++m) {
    // Slow molecules near the middle, many heading towards the axis.
    e.MOL_POS(1, m) = 0.2f * (s.rf() - 0.5f);
    e.MOL_POS(2, m) = 0.05f + 0.3f * s.rf();
    e.MOL_VEL(1, m) = 100.0f * (s.rf() - 0.5f);
    e.MOL_VEL(2, m) = -150.0f * s.rf();
    e.MOL_VEL(3, m) = 100.0f * (s.rf() - 0.5f);
    int32_t cell = 0;
    FIND_CELL(s, cell, e.MOL_POS(1, m), e.MOL_POS(2, m));
    e.MOL_IDX(2, m) = s.geom.ICELL(2, cell);
    start.push_back({e.MOL_POS(1, m), e.MOL_POS(2, m), e.MOL_VEL(1, m), e.MOL_VEL(2, m), e.MOL_VEL(3, m), e.MOL_TIME(m)});
  }
  INDEX_ALL_MOLECULES(s);
  for (int step = 0; step < 60; ++step) {
    s.clock.FLOW_TIME += s.clock.DTM;
    MOVE_MOLECULES(s);
  }
  ASSERT_EQ(s.count.MOLECULE_COUNT, n);  // nobody reached an open side
  double worst = 0;
  for (int32_t m = 1; m <= n; ++m) {
    const Start& a = start[static_cast<size_t>(m - 1)];
    const double t = e.MOL_TIME(m) - a.t;
    ASSERT_GT(t, 0.0);
    const double y = a.r + a.v * t, z = a.w * t, r = std::sqrt(y * y + z * z);
    worst = std::max(worst, std::fabs(e.MOL_POS(1, m) - (a.x + a.u * t)));
    worst = std::max(worst, std::fabs(e.MOL_POS(2, m) - r));
    EXPECT_NEAR(e.MOL_VEL(2, m), (y * a.v + z * a.w) / r, 1e-3 * 150) << m;
    EXPECT_NEAR(std::hypot(e.MOL_VEL(2, m), e.MOL_VEL(3, m)), std::hypot(a.v, a.w), 1e-3 * 150) << m;
  }
  EXPECT_LT(worst, 1e-4);  // metres, single-precision sub-moves over about 0.2 m
}

TEST(Moves, RadialWeightingKeepsAUniformGasUniform) {
  // Argon at rest in a closed cylinder (axis, three planes of symmetry) with radial
  // weighting from a tenth of the radius: molecules moving outward are removed or cloned
  // (directly, or through the delay buffer under steady sampling). The weighted number
  // density near the axis and near the outer wall stays equal; the snapshot counts of
  // simulated molecules in the two bands bound the standard error.
  for (int32_t steady : {0, 1}) {
    State s;
    s.sw.AXISYMMETRIC = 1;
    s.sw.RADIAL_WEIGHTING = 1;
    s.sw.STEADY_SAMPLING = steady;
    s.cas.WEIGHTING_RADIUS = 0.01f;
    test::set_gas(s, Gas::Argon);
    Box b;
    b.sides[2] = 1;
    test::make_box(s, b);
    test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, 15000);
    s.cas.FNUM *= 0.2f;  // the weights thin the outer cells
    s.cas.SAMPLES_PER_OUTPUT = 1000;
    INITIALISE_FLOW(s);
    test::run_steps(s, 40);
    RESET_SAMPLE(s);
    test::run_steps(s, 100);
    double w[2] = {0, 0}, v[2] = {0, 0}, count[2] = {0, 0};
    for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
      const float r = s.geom.RCELL(RC_CENTROID_Y, c);
      if (r > 0.03f && r < 0.07f) continue;
      const int band = r < 0.05f ? 0 : 1;
      w[band] += s.eng.CELL_SAMPLE(1, c, 1);
      v[band] += s.geom.RCELL(RC_VOLUME, c);
      count[band] += s.eng.CELL_SLOTS(CS_COUNT, c);
    }
    ASSERT_GT(s.count.SAMPLE_COUNT, 10);
    EXPECT_NEAR((w[1] / v[1]) / (w[0] / v[0]), 1.0, 3 * std::sqrt(1 / count[0] + 1 / count[1])) << steady;
  }
}

TEST(Moves, MoleculeExactlyHalfAnIntervalBehindIsNotMoved) {
  State s;
  test::set_gas(s, Gas::HardSphere);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, 100);
  INITIALISE_FLOW(s);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m)
    s.eng.MOL_TIME(m) = -s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, s.eng.MOL_IDX(2, m));
  MOVE_MOLECULES(s);
  EXPECT_EQ(s.count.TOTAL_MOVES, 0.0);
  s.clock.FLOW_TIME = 1.0e-12f;
  MOVE_MOLECULES(s);
  EXPECT_EQ(s.count.TOTAL_MOVES, s.count.MOLECULE_COUNT);
}

// Molecules leave through vacuum sides, so removals refill slots with the last molecule
// during the pass, and the cells have two interval lengths, so only some molecules are
// due at a step. Every molecule due at the start of the pass is moved exactly once and
// no other: the molecules are followed by a tag in w, which plane moves carry unchanged.
// The same for the threaded moves, which remove the molecules leaving from the cells far
// from every surface after all have moved; with intervals of a fifth of the box a
// molecule crosses cells on its way (the general moves), with a twenty-fifth it crosses
// at most one (the common moves, which leave the flow from a far cell as well).
struct DuePass {
  int32_t threads;
  float box_fraction;  // the stream's way in an interval, over the box
};
class EveryDueMolecule : public ::testing::TestWithParam<DuePass> {};

TEST_P(EveryDueMolecule, IsMovedOnceWhileOthersLeave) {
  const int32_t threads = GetParam().threads;
  State s;
  set_threads(s, threads);
  test::set_gas(s, Gas::HardSphere);
  Box b;
  for (int32_t& side : b.sides) side = 4;
  test::make_box(s, b);
  test::set_stream(s, 1.0e20f, 300.0f, 3000.0f, 0.0f, 4000);
  INITIALISE_FLOW(s);
  EngineState& e = s.eng;
  const float dtm = GetParam().box_fraction * (b.xmax - b.xmin) / 3000.0f;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) = (c % 2 == 1 ? 1.0f : 0.5f) * dtm;
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) e.MOL_VEL(3, m) = static_cast<float>(m);
  const int32_t tags = s.count.MOLECULE_COUNT;
  int32_t removed = 0;
  for (int step = 1; step <= 6; ++step) {
    s.clock.FLOW_TIME += 0.5f * dtm;
    std::vector<float> expected(static_cast<size_t>(tags) + 1, -1.0f);
    int32_t due = 0, leaving = 0;  // the due molecules, and those whose move ends outside the box
    for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
      const float h = s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, e.MOL_IDX(2, m)), t = e.MOL_TIME(m);
      const bool is_due = s.clock.FLOW_TIME - t > h;
      due += is_due;
      const float x = e.MOL_POS(1, m) + 2.0f * h * e.MOL_VEL(1, m), y = e.MOL_POS(2, m) + 2.0f * h * e.MOL_VEL(2, m);
      leaving += is_due && !(x > b.xmin && x < b.xmax && y > b.ymin && y < b.ymax);
      expected[static_cast<size_t>(e.MOL_VEL(3, m))] = is_due ? t + 2.0f * h : t;
    }
    const double moves = s.count.TOTAL_MOVES, exited = s.count.TOTAL_EXITED;
    const int32_t before = s.count.MOLECULE_COUNT;
    if (threads == 1) MOVE_MOLECULES(s);
    else move_in_groups(s);
    EXPECT_EQ(s.count.TOTAL_MOVES - moves, due) << "step " << step;
    EXPECT_EQ(s.count.TOTAL_EXITED - exited, leaving) << "step " << step;
    EXPECT_EQ(before - s.count.MOLECULE_COUNT, leaving) << "step " << step;
    for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m)
      ASSERT_EQ(e.MOL_TIME(m), expected[static_cast<size_t>(e.MOL_VEL(3, m))]) << "step " << step << " tag " << e.MOL_VEL(3, m);
    removed += before - s.count.MOLECULE_COUNT;
    test::expect_index_consistent(s);
  }
  EXPECT_GT(removed, 500);  // the refill of emptied slots was exercised
}

INSTANTIATE_TEST_SUITE_P(Moves, EveryDueMolecule,
                         ::testing::Values(DuePass{1, 0.2f}, DuePass{3, 0.2f}, DuePass{1, 0.04f}, DuePass{3, 0.04f}));

// A box of argon around a cylinder with the given wall: closed (planes of symmetry), or
// with a stream entering at minimum x and leaving through the other sides.
std::unique_ptr<State> box_with_cylinder(float wall_temperature, bool stream = false) {
  testing::CaseSpec c;
  c.xmin = -0.5f, c.xmax = 0.5f, c.ymin = -0.5f, c.ymax = 0.5f;
  c.nx = c.ny = 20;
  for (int k = 0; k < 4; ++k) c.sides[k] = stream ? (k == 0 ? 3 : 4) : 2;
  c.surfaces.push_back({testing::circle(0.0, 0.0, 0.2, 40), 0.1f, 3, 2});
  auto s = testing::make_case(c);
  s->surf.SURF_TEMP(1) = wall_temperature;
  set_up_geometry(*s);
  test::set_gas(*s, Gas::Argon);
  test::set_stream(*s, 1.0e19f, 300.0f, stream ? 600.0f : 0.0f, 0.0f, 20000);
  return s;
}

TEST(Moves, SpecularBodyInAClosedBoxConservesEnergyAndKeepsMoleculesOutside) {
  auto sp = box_with_cylinder(-1.0f);
  State& s = *sp;
  INITIALISE_FLOW(s);
  const int32_t n0 = s.count.MOLECULE_COUNT;
  const double e0 = total_energy(s);
  test::run_steps(s, 200);
  EXPECT_GT(s.count.TOTAL_SURFACE_HITS, 1000.0);
  EXPECT_EQ(s.count.MOLECULE_COUNT, n0);
  EXPECT_LT(s.count.ROUNDOFF_REMOVALS, 5);
  // Round-off substitutions replace a molecule by a copy: allow their energy share.
  EXPECT_NEAR(total_energy(s) / e0, 1.0, 1e-5 + 20.0 * s.count.ROUNDOFF_REMOVALS / n0);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    const float x = s.eng.MOL_POS(1, m), y = s.eng.MOL_POS(2, m);
    ASSERT_GT(x * x + y * y, 0.19f * 0.19f) << m;
  }
  CHECK_CELL_INDEX(s);
  ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));
}

TEST(Moves, SameCaseRunTwiceGivesIdenticalMolecules) {
  // A stream past a diffuse cylinder: entry, exits, reflections and collisions.
  auto run = [] {
    auto sp = box_with_cylinder(500.0f, true);
    State& s = *sp;
    INITIALISE_FLOW(s);
    test::run_steps(s, 100);
    return sp;
  };
  auto a = run(), b = run();
  ASSERT_EQ(a->count.MOLECULE_COUNT, b->count.MOLECULE_COUNT);
  EXPECT_GT(a->count.TOTAL_ENTERED, 0.0);
  EXPECT_GT(a->count.TOTAL_EXITED, 0.0);
  EXPECT_GT(a->count.TOTAL_SURFACE_HITS, 0.0);
  const size_t n = static_cast<size_t>(a->count.MOLECULE_COUNT);
  EXPECT_EQ(std::memcmp(a->eng.MOL_POS.data(), b->eng.MOL_POS.data(), 2 * n * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(a->eng.MOL_VEL.data(), b->eng.MOL_VEL.data(), 3 * n * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(a->eng.MOL_IDX.data(), b->eng.MOL_IDX.data(), 2 * n * sizeof(int32_t)), 0);
  EXPECT_EQ(a->rf.state(), b->rf.state());
}

// The general sub-moves of molecule m for the full interval of its cell, as a reference
// for the common moves that MOVE_MOLECULES makes without them.
void general_move(State& s, int32_t m, bool axi) {
  int32_t c = s.eng.MOL_IDX(2, m);
  float dt = 2.0f * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c);
  s.eng.MOL_TIME(m) += dt;
  s.count.TOTAL_MOVES += 1.0;
  while (s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) * 3.0e-5f < dt) {
    if (axi) MOVE_AXI(s, m, c, dt);
    else MOVE_PLANE(s, m, c, dt);
  }
}

TEST(Moves, CommonMovesEndWhereTheGeneralSubMovesEnd) {
  // The default example, plane and axially symmetric with radial weighting: two copies,
  // every molecule held back but one at a time, moved by MOVE_MOLECULES in one copy and
  // by the general sub-moves in the other. Speeds up to four times the molecule's own
  // cross many cells, reach the axis limit and leave the working section.
  for (const bool axi : {false, true}) {
    test::ScratchDir dir;
    State a, b;
    test::default_example(a, dir, axi);
    test::default_example(b, dir, axi);
    ASSERT_EQ(a.sw.RADIAL_WEIGHTING, axi ? 1 : 0);
    const float now = a.clock.FLOW_TIME;
    for (State* s : {&a, &b})
      for (int32_t m = 1; m <= s->count.MOLECULE_COUNT; ++m) s->eng.MOL_TIME(m) = now;
    for (int32_t m = 1; m <= a.count.MOLECULE_COUNT; m += 3) {
      const float speed = 1.0f + 0.3f * static_cast<float>(m % 11);
      for (State* s : {&a, &b}) {
        for (int32_t k = 1; k <= 3; ++k) s->eng.MOL_VEL(k, m) *= speed;
        s->eng.MOL_TIME(m) = now - 1.5f * s->eng.CELL_COLLIDE(CC_HALF_INTERVAL, s->eng.MOL_IDX(2, m));
      }
      MOVE_MOLECULES(a);
      general_move(b, m, axi);
      ASSERT_EQ(a.count.MOLECULE_COUNT, b.count.MOLECULE_COUNT) << m;
      ASSERT_EQ(a.rf.state(), b.rf.state()) << m;
    }
    const size_t n = static_cast<size_t>(a.count.MOLECULE_COUNT);
    EXPECT_GT(a.count.TOTAL_EXITED, 0.0);
    EXPECT_EQ(std::memcmp(a.eng.MOL_POS.data(), b.eng.MOL_POS.data(), 2 * n * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.eng.MOL_VEL.data(), b.eng.MOL_VEL.data(), 3 * n * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.eng.MOL_IDX.data(), b.eng.MOL_IDX.data(), 2 * n * sizeof(int32_t)), 0);
    EXPECT_EQ(std::memcmp(a.eng.MOL_TIME.data(), b.eng.MOL_TIME.data(), n * sizeof(float)), 0);
    test::expect_index_consistent(a);
  }
}

}  // namespace
}  // namespace kolv
