// The time step on several threads: the groups of cells, and runs that repeat exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/initialisation.h"
#include "engine/parallel_step.h"
#include "engine/store.h"
#include "engine/time_step.h"
#include "engine_fixture.h"
#include "run/state.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

struct Split {
  std::vector<int32_t> counts;  // molecules of each active cell
  int32_t threads;
};

class Partition : public ::testing::TestWithParam<Split> {};

// The runs follow each other without gap over all cells, each one's molecules follow the
// previous run's in cell order, and no run is further from an equal share than the
// fullest cell.
TEST_P(Partition, ContiguousRunsOfAboutEqualMoleculeCount) {
  const Split& p = GetParam();
  State s;
  const int32_t ncell = static_cast<int32_t>(p.counts.size());
  s.geom.CELL_COUNT = ncell;
  s.eng.CELL_SLOTS.allocate({3, ncell});
  for (int32_t c = 1; c <= ncell; ++c) s.eng.CELL_SLOTS(CS_COUNT, c) = p.counts[c - 1];
  const int32_t runs = 4 * p.threads;
  std::vector<int32_t> first_cell, first_molecule;
  split_by_molecules(s, runs, first_cell, first_molecule);
  int64_t total = 0;
  for (int32_t n : p.counts) total += n;
  const int32_t fullest = *std::max_element(p.counts.begin(), p.counts.end());
  EXPECT_EQ(first_cell.front(), 1);
  EXPECT_EQ(first_cell.back(), ncell + 1);
  EXPECT_EQ(first_molecule.front(), 1);
  ASSERT_EQ(first_cell.size(), static_cast<size_t>(runs) + 1);
  for (int32_t g = 0; g < runs; ++g) {
    ASSERT_LE(first_cell[g], first_cell[g + 1]) << g;
    int64_t held = 0;
    for (int32_t c = first_cell[g]; c < first_cell[g + 1]; ++c) held += p.counts[c - 1];
    EXPECT_EQ(first_molecule[g + 1] - first_molecule[g], held) << g;
    EXPECT_LE(std::abs(static_cast<double>(held) - static_cast<double>(total) / runs), fullest) << g;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ParallelStep, Partition,
    ::testing::Values(Split{{5, 5, 5, 5, 5, 5, 5, 5}, 4}, Split{{100, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
                      Split{{0, 0, 7, 0, 3, 9, 0, 0, 2, 6}, 3}, Split{{4, 4}, 4},  // more runs than cells
                      Split{{0, 0, 0}, 2},  // no molecules
                      Split{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1}));

// The step's partition follows the work, not the molecules: in a closed box whose upper
// half of cells moves and collides a thousand times less often, and selects a thousand
// times fewer pairs per step (a millionth of the largest cross-section and relative
// speed over a thousand times the interval), the groups of cells but the last lie in the
// lower half, and their molecules, the ranges of slots of the moves, lie in the lower
// half of the store (it is in cell order after the renumbering); every cell belongs to
// the group whose run holds it.
TEST(ParallelStep, PartitionFollowsTheWorkOfTheCells) {
  State s;
  set_threads(s, 2);
  test::set_gas(s, test::Gas::Air);
  test::make_box(s, test::Box{});
  test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, 5000);
  INITIALISE_FLOW(s);
  CHECK_CELL_INDEX(s);
  const int32_t ncell = s.geom.CELL_COUNT, half = ncell / 2;
  int32_t lower_molecules = 0;
  for (int32_t c = 1; c <= ncell; ++c) {
    if (c <= half) {
      lower_molecules += s.eng.CELL_SLOTS(CS_COUNT, c);
    } else {
      s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) *= 1000.0f;
      s.eng.CELL_COLLIDE(CC_MAX_SIGMA_CR, c) *= 1.0e-6f;
    }
  }
  partition_cells(s);
  const Team& t = s.team;
  ASSERT_EQ(t.FIRST_CELL.size(), static_cast<size_t>(t.GROUPS) + 1);
  EXPECT_LE(t.FIRST_CELL[t.GROUPS - 1], half + 1);
  EXPECT_GT(t.FIRST_CELL[t.GROUPS - 1], t.FIRST_CELL[t.GROUPS - 2]);
  ASSERT_EQ(t.ranges.size(), static_cast<size_t>(t.GROUPS));
  EXPECT_LE(t.FIRST_MOLECULE[t.GROUPS - 1], lower_molecules + 1);
  EXPECT_EQ(t.FIRST_MOLECULE.back(), s.count.MOLECULE_COUNT + 1);
  for (int32_t g = 0; g < t.GROUPS; ++g)
    for (int32_t c = t.FIRST_CELL[g]; c < t.FIRST_CELL[g + 1]; ++c) EXPECT_EQ(t.GROUP_OF_CELL[c], g) << c;
}

// Every molecule of the closed box after some steps, by its fields.
std::vector<std::vector<float>> box_after_steps(int32_t threads, int32_t steps) {
  State s;
  set_threads(s, threads);
  test::set_gas(s, test::Gas::Air);
  test::make_box(s, test::Box{});
  test::set_stream(s, 1.0e21f, 300.0f, 0.0f, 0.0f, 5000);
  INITIALISE_FLOW(s);
  for (int32_t i = 0; i < steps; ++i) {
    s.clock.FLOW_TIME += s.clock.DTM;
    advance_molecules(s);
  }
  std::vector<std::vector<float>> all;
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m)
    all.push_back({s.eng.MOL_POS(1, m), s.eng.MOL_POS(2, m), s.eng.MOL_VEL(1, m), s.eng.MOL_VEL(2, m),
                   s.eng.MOL_VEL(3, m), s.eng.MOL_VEL(4, m)});
  return all;
}

// The same number of threads gives the same molecules, whichever thread runs which group;
// another number gives another (equally valid) sequence of collisions.
TEST(ParallelStep, TheSameNumberOfThreadsRepeatsTheRunExactly) {
  for (int32_t threads : {2, 3}) EXPECT_EQ(box_after_steps(threads, 60), box_after_steps(threads, 60)) << threads;
  EXPECT_NE(box_after_steps(2, 60), box_after_steps(3, 60));
}

class ThreadedIndex : public ::testing::TestWithParam<bool> {};

// The threaded moves keep the index exact through exits, surface hits, substitutions and,
// in the axially symmetric variant, the removals and copies of the changes of weight, in
// the default example: each molecule listed once, in its own cell, after every step (the
// threaded collisions rely on it).
TEST_P(ThreadedIndex, ListsEachMoleculeOnceInItsOwnCellAfterEveryStep) {
  test::ScratchDir dir(test::ScratchDir::Enter);
  State s;
  set_threads(s, 3);
  test::default_example(s, dir, GetParam());
  const double exited = s.count.TOTAL_EXITED;
  for (int32_t i = 0; i < 200; ++i) {
    s.clock.FLOW_TIME += s.clock.DTM;
    advance_molecules(s);
    test::expect_index_consistent(s);
    if (::testing::Test::HasFatalFailure()) FAIL() << "after step " << i + 1;
  }
  EXPECT_GT(s.count.TOTAL_EXITED, exited);  // the removals took place
}

INSTANTIATE_TEST_SUITE_P(ParallelStep, ThreadedIndex, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Axisymmetric" : "Plane"; });

}  // namespace
}  // namespace kolv
