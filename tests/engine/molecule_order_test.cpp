// Renumbering the molecules in cell order: every molecule kept exactly, the index
// consistent, runs reproducible, and the flow statistically the same with and without it,
// and with the time step on one thread or on four.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "run/state.h"
#include "engine/initialisation.h"
#include "engine/parallel_step.h"
#include "engine/time_step.h"
#include "engine_fixture.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

void closed_box(State& s, Gas gas, int32_t molecules) {
  test::set_gas(s, gas);
  test::make_box(s, Box{});
  test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, molecules);
  INITIALISE_FLOW(s);
}

// Everything a molecule carries except its slot in the index.
using Molecule = std::array<float, 9>;
std::vector<Molecule> molecules_of(const State& s) {
  const EngineState& e = s.eng;
  std::vector<Molecule> all;
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    all.push_back({e.MOL_POS(1, m), e.MOL_POS(2, m), e.MOL_VEL(1, m), e.MOL_VEL(2, m), e.MOL_VEL(3, m),
                   e.MOL_VEL_COUNT == 4 ? e.MOL_VEL(4, m) : 0.0f, e.MOL_TIME(m), static_cast<float>(e.MOL_IDX(2, m)),
                   e.MOL_IDX_COUNT == 3 ? static_cast<float>(e.MOL_IDX(3, m)) : 1.0f});
  }
  std::sort(all.begin(), all.end());
  return all;
}

// One time step of the run cycle, with the index checked and the molecules renumbered in
// cell order at its start (the most frequent renumbering there can be) or never.
void step(State& s, bool renumber) {
  s.clock.FLOW_TIME += s.clock.DTM;
  if (renumber) CHECK_CELL_INDEX(s);
  if (s.clock.FLOW_TIME > s.clock.ENTRY_TIME) STREAM_ENTRY(s);
  MOVE_MOLECULES(s);
  COLLIDE_MOLECULES(s);
  if (s.clock.FLOW_TIME > s.clock.NEXT_SAMPLE_TIME) SAMPLE_FLOW(s);
}

void expect_cells_in_order(const State& s) {
  for (int32_t m = 2; m <= s.count.MOLECULE_COUNT; ++m) ASSERT_LE(s.eng.MOL_IDX(2, m - 1), s.eng.MOL_IDX(2, m)) << m;
}

TEST(MoleculeOrder, RenumberingKeepsEveryMoleculeAndListsTheCellsInOrder) {
  State s;
  closed_box(s, Gas::Air, 20000);
  for (int i = 0; i < 50; ++i) step(s, false);
  std::vector<Molecule> before = molecules_of(s);
  CHECK_CELL_INDEX(s);
  EXPECT_EQ(molecules_of(s), before);
  test::expect_index_consistent(s);
  expect_cells_in_order(s);
  // An index that does not list every molecule is rebuilt before the renumbering.
  s.eng.CELL_SLOTS(CS_COUNT, 1) -= 1;
  CHECK_CELL_INDEX(s);
  EXPECT_EQ(molecules_of(s), before);
  test::expect_index_consistent(s);
  // So is an index that lists a molecule under another cell than its own.
  const int32_t m = s.eng.CELL_XREF(s.eng.CELL_SLOTS(CS_OFFSET, 1) + 1);
  s.eng.MOL_IDX(2, m) = 2;
  before = molecules_of(s);
  CHECK_CELL_INDEX(s);
  EXPECT_EQ(molecules_of(s), before);
  test::expect_index_consistent(s);
  expect_cells_in_order(s);
}

TEST(MoleculeOrder, TheSameRunTwiceGivesTheSameMolecules) {
  std::vector<Molecule> first;
  for (int run = 0; run < 2; ++run) {
    State s;
    closed_box(s, Gas::Air, 5000);
    for (int i = 0; i < 100; ++i) step(s, true);
    if (run == 0) first = molecules_of(s);
    else EXPECT_EQ(molecules_of(s), first);
  }
}

// The ways of stepping a flow compared below: with the renumbering at every step or
// never, and the engine's own time step on one thread or on four.
enum class Way { Renumbered, NotRenumbered, OneThread, FourThreads };

void prepare(State& s, Way way) { set_threads(s, way == Way::FourThreads ? 4 : 1); }

void step(State& s, Way way) {
  if (way == Way::Renumbered || way == Way::NotRenumbered) return step(s, way == Way::Renumbered);
  s.clock.FLOW_TIME += s.clock.DTM;
  advance_molecules(s);
}

// Two ways that must give the same flow within its statistical scatter.
struct Comparison {
  const char* name;
  Way a, b;
};

class SameFlow : public ::testing::TestWithParam<Comparison> {};

// Paired batch values of two runs that start from the same state and follow the same
// expected course; the batches are long against the time over which a surface flux of
// one batch depends on the one before.
struct Paired {
  std::vector<double> a, b;
  void add(double x, double y) { a.push_back(x), b.push_back(y); }
  // |mean difference| in units of its standard error from the batch differences.
  double score() const {
    const size_t n = a.size();
    double mean = 0, var = 0;
    for (size_t i = 0; i < n; ++i) mean += (a[i] - b[i]) / n;
    for (size_t i = 0; i < n; ++i) var += (a[i] - b[i] - mean) * (a[i] - b[i] - mean) / (n - 1);
    return std::fabs(mean) / std::sqrt(var / n);
  }
};

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

TEST_P(SameFlow, ClosedBoxKeepsItsCollisionRateAndTemperatures) {
  const int32_t n = 10000;
  State with, without;
  prepare(with, GetParam().a);
  prepare(without, GetParam().b);
  closed_box(with, Gas::Air, n);
  closed_box(without, Gas::Air, n);
  Paired rate;
  std::vector<double> translational[2], rotational[2];
  for (int batch = 0; batch < 30; ++batch) {
    const double c0 = with.count.TOTAL_COLLISIONS, c1 = without.count.TOTAL_COLLISIONS;
    for (int i = 0; i < 10; ++i) step(with, GetParam().a), step(without, GetParam().b);
    rate.add(with.count.TOTAL_COLLISIONS - c0, without.count.TOTAL_COLLISIONS - c1);
    for (int k = 0; k < 2; ++k) {
      const test::Moments m = test::moments(k == 0 ? with : without);
      translational[k].push_back(m.translational_temperature);
      rotational[k].push_back(m.rotational_energy / (n * 1.3806e-23));  // two degrees of freedom
    }
  }
  EXPECT_LT(rate.score(), 3.0);
  // The split of the fixed energy between translation and rotation wanders slowly, so the
  // batches are not independent: a mean over them varies at most as much as one value,
  // whose standard deviation in a box of n molecules is T sqrt(2 / (3n)) for the
  // translational and T sqrt(1 / n) for the rotational temperature.
  const double t = 300.0, sd_t = t * std::sqrt(2.0 / (3.0 * n)), sd_r = t * std::sqrt(1.0 / n);
  EXPECT_NEAR(mean(translational[0]), mean(translational[1]), 3.0 * std::sqrt(2.0) * sd_t);
  EXPECT_NEAR(mean(rotational[0]), mean(rotational[1]), 3.0 * std::sqrt(2.0) * sd_r);
}

// The element of the cylinder nearest its upstream point (-0.1, 0): the stagnation point.
int32_t stagnation_element(const State& s) {
  const GeometryState& g = s.geom;
  int32_t best = 1;
  double nearest = 1e30;
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e) {
    const int32_t p = g.EL_PTS(1, e), q = g.EL_PTS(2, e);
    const double x = 0.5 * (g.PT_X(p) + g.PT_X(q)) + 0.1, y = 0.5 * (g.PT_Y(p) + g.PT_Y(q));
    if (x * x + y * y < nearest) nearest = x * x + y * y, best = e;
  }
  return best;
}

struct SurfaceSums {
  double drag = 0, pressure = 0, heat = 0;
};
SurfaceSums surface_sums(const State& s, int32_t e) {
  SurfaceSums r;
  r.drag = s.eng.SURF_FORCE_SAMPLE(1, 1);
  for (int32_t sp = 1; sp <= s.gas.SPECIES_COUNT; ++sp) {
    r.pressure += s.eng.SURF_SAMPLE(2, e, sp);
    r.heat += s.eng.SURF_SAMPLE(5, e, sp) + s.eng.SURF_SAMPLE(6, e, sp);
  }
  return r;
}

TEST_P(SameFlow, DefaultExampleKeepsItsDragStagnationPressureHeatFluxAndMoleculeCount) {
  test::ScratchDir dir(test::ScratchDir::Enter);
  State with, without;
  prepare(with, GetParam().a);
  prepare(without, GetParam().b);
  test::default_example(with, dir);
  test::default_example(without, dir);
  const int32_t stag = stagnation_element(with);
  Paired drag, pressure, heat;
  double count_difference = 0, count = 0;
  for (int batch = 0; batch < 40; ++batch) {
    const SurfaceSums a0 = surface_sums(with, stag), b0 = surface_sums(without, stag);
    for (int i = 0; i < 40; ++i) step(with, GetParam().a), step(without, GetParam().b);
    const SurfaceSums a1 = surface_sums(with, stag), b1 = surface_sums(without, stag);
    drag.add(a1.drag - a0.drag, b1.drag - b0.drag);
    pressure.add(a1.pressure - a0.pressure, b1.pressure - b0.pressure);
    heat.add(a1.heat - a0.heat, b1.heat - b0.heat);
    count_difference += (with.count.MOLECULE_COUNT - without.count.MOLECULE_COUNT) / 40.0;
    count += without.count.MOLECULE_COUNT / 40.0;
  }
  EXPECT_LT(drag.score(), 3.0);
  EXPECT_LT(pressure.score(), 3.0);
  EXPECT_LT(heat.score(), 3.0);
  // The molecule count of an open section fluctuates about as a Poisson count, and the
  // count at one time follows the counts before it: the mean of the differences is held
  // to three standard deviations of one difference, sqrt(2 N).
  EXPECT_LT(std::fabs(count_difference), 3.0 * std::sqrt(2.0 * count));
}

INSTANTIATE_TEST_SUITE_P(MoleculeOrder, SameFlow,
                         ::testing::Values(Comparison{"Renumbering", Way::Renumbered, Way::NotRenumbered},
                                           Comparison{"Threads", Way::OneThread, Way::FourThreads}),
                         [](const ::testing::TestParamInfo<Comparison>& info) { return info.param.name; });

}  // namespace
}  // namespace kolv
