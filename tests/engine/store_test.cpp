#include "engine/store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "run/state.h"
#include "engine_fixture.h"

namespace kolv {
namespace {

// A store of `cells` cells with room for `mnm` molecules and no molecules.
void make_store(State& s, int32_t cells, int32_t mnm, int32_t vib = 0) {
  s.cas.MNM = mnm;
  // The allocation gets its sizes through the state, so they are set first. Six list entries per
  // molecule leave the cells' blocks room to grow.
  s.eng.XREF_SIZE = static_cast<int32_t>(6.0f * mnm);
  s.eng.MOL_VEL_COUNT = 4;
  s.eng.MOL_IDX_COUNT = 3;
  allocate_molecule_arrays(s, vib, "TEST MOLECULES");
  s.eng.CELL_SLOTS.allocate({3, cells});
  s.count.MOLECULE_COUNT = 0;
  INDEX_ALL_MOLECULES(s);
  for (int32_t c = 1; c <= cells; ++c) {  // the layout of an empty fill
    // Blocks lie end to end with at least one entry each: 20 molecules over 7 cells give
    // allotments of 2 at offsets 0, 2, ..., 12.
    s.eng.CELL_SLOTS(CS_OFFSET, c) = (c - 1) * (mnm / cells > 0 ? mnm / cells : 1);
    s.eng.CELL_SLOTS(CS_ALLOTMENT, c) = mnm / cells > 0 ? mnm / cells : 1;
  }
}

// Appends a molecule with recognisable contents and lists it in cell c.
int32_t add_molecule(State& s, int32_t c) {
  // Must precede the increment: in a full store slot m would not exist yet.
  make_room(s);
  const int32_t m = ++s.count.MOLECULE_COUNT;
  s.eng.MOL_POS(1, m) = 0.5f * m;
  s.eng.MOL_POS(2, m) = 0.25f * m;
  for (int32_t k = 1; k <= 4; ++k) s.eng.MOL_VEL(k, m) = 10.0f * m + k;
  s.eng.MOL_TIME(m) = 1.0e-6f * m;
  s.eng.MOL_IDX(2, m) = c;
  s.eng.MOL_IDX(3, m) = 1 + m % 2;
  ADD_TO_CELL(s, c, m);
  return m;
}

void expect_consistent(const State& s) { test::expect_index_consistent(s); }

TEST(Store, RandomAddsMovesAndRemovalsKeepTheIndexConsistent) {
  // Tiny allotments force block growth, shifting and full rebuilds inside ADD_TO_CELL.
  State s;
  make_store(s, 7, 20);
  for (int step = 0; step < 3000; ++step) {
    const float r = s.rf();
    // The remainder wraps a product rounded up to 7 back to 0, keeping c within 1 to 7.
    const int32_t c = 1 + static_cast<int32_t>(7 * s.rf()) % 7;
    // Below two molecules the step adds, so a removal cannot empty the store and the later
    // remainders never divide by zero. Additions and copies outweigh removals by about 0.4 per
    // step, which takes the store far past its first 20 slots.
    if (r < 0.4f || s.count.MOLECULE_COUNT < 2) {
      add_molecule(s, c);
    } else if (r < 0.7f) {  // a cell change as the moves make it
      const int32_t m = 1 + static_cast<int32_t>(s.count.MOLECULE_COUNT * s.rf()) % s.count.MOLECULE_COUNT;
      const int32_t old = s.eng.MOL_IDX(2, m);
      // The molecule's own cell field changes first, so the old cell is kept to tell
      // DROP_FROM_CELL which list to search.
      s.eng.MOL_IDX(2, m) = c;
      if (c != old) {
        DROP_FROM_CELL(s, old, m);
        ADD_TO_CELL(s, c, m);
      }
    } else if (r < 0.85f) {
      int32_t m = 1 + static_cast<int32_t>(s.count.MOLECULE_COUNT * s.rf()) % s.count.MOLECULE_COUNT;
      REMOVE_MOLECULE(s, m, s.eng.MOL_IDX(2, m));
    } else {
      const int32_t m = 1 + static_cast<int32_t>(s.count.MOLECULE_COUNT * s.rf()) % s.count.MOLECULE_COUNT;
      DUPLICATE_MOLECULE(s, m, s.eng.MOL_IDX(2, m));
    }
    ASSERT_NO_FATAL_FAILURE(expect_consistent(s)) << "step " << step;
  }
  EXPECT_GT(s.cas.MNM, 20);  // the store grew on demand
}

TEST(Store, AFullBlockTakesRoomFromTheNearestBlockThatCanSpareIt) {
  State s;
  make_store(s, 4, 8);
  const int32_t offset[] = {0, 2, 5, 15}, allotment[] = {2, 3, 10, 2};
  for (int32_t c = 1; c <= 4; ++c) {
    s.eng.CELL_SLOTS(CS_OFFSET, c) = offset[c - 1];
    s.eng.CELL_SLOTS(CS_ALLOTMENT, c) = allotment[c - 1];
  }
  const int32_t a = add_molecule(s, 1), b = add_molecule(s, 1);
  add_molecule(s, 2);
  add_molecule(s, 3);
  const int32_t d = add_molecule(s, 4);
  const int32_t slot_of_d = s.eng.MOL_IDX(MI_SLOT, d);
  const int32_t third = add_molecule(s, 1);  // the block of 2 grows to 9 slots
  // Cell 2 has 2 slots to spare, cell 3 has 9: cell 3 gives up 7, and only cells 2 and 3 move.
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_ALLOTMENT, 1), 9);
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_OFFSET, 2), 9);
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_ALLOTMENT, 2), 3);
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_OFFSET, 3), 12);
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_ALLOTMENT, 3), 3);
  EXPECT_EQ(s.eng.CELL_SLOTS(CS_OFFSET, 4), 15);
  EXPECT_EQ(s.eng.MOL_IDX(MI_SLOT, d), slot_of_d);
  EXPECT_EQ(s.eng.CELL_XREF(1), a);  // the cell's list keeps its order
  EXPECT_EQ(s.eng.CELL_XREF(2), b);
  EXPECT_EQ(s.eng.CELL_XREF(3), third);
  expect_consistent(s);
}

TEST(Store, RemovalMovesTheLastMoleculeIntoTheHole) {
  State s;
  make_store(s, 2, 100);
  for (int k = 0; k < 5; ++k) add_molecule(s, 1 + k % 2);
  int32_t m = 5;  // the last: nothing is copied
  REMOVE_MOLECULE(s, m, 1);
  // The index steps back by one, so a loop that counts upwards next visits the refilled slot.
  EXPECT_EQ(m, 4);
  EXPECT_EQ(s.count.MOLECULE_COUNT, 4);
  m = 2;
  // Read before the removal, since slot 4 then falls outside the store.
  const float x4 = s.eng.MOL_POS(1, 4), t4 = s.eng.MOL_TIME(4);
  REMOVE_MOLECULE(s, m, 2);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s.eng.MOL_POS(1, 2), x4);
  EXPECT_EQ(s.eng.MOL_TIME(2), t4);
  expect_consistent(s);
}

TEST(Store, ExtendKeepsMoleculesAndZeroesTheNewRoom) {
  State s;
  make_store(s, 3, 8, 2);
  for (int k = 0; k < 8; ++k) add_molecule(s, 1 + k % 3);
  s.eng.MOL_VIB(2, 5) = 7;
  EXTEND_MNM(s, 1.1f);  // INT(8 x 1.1) = 8: the store still gains a slot
  EXPECT_EQ(s.cas.MNM, 9);
  EXPECT_EQ(s.eng.XREF_SIZE, 54);
  EXPECT_EQ(s.eng.MOL_VIB(2, 5), 7);
  EXPECT_EQ(s.eng.MOL_POS(1, 9), 0.0f);
  EXPECT_EQ(s.eng.CELL_XREF(54), 0);
  for (int32_t m = 1; m <= 8; ++m) EXPECT_EQ(s.eng.MOL_VEL(3, m), 10.0f * m + 3);
  expect_consistent(s);
  EXPECT_EQ(std::fopen("EXTMOLS.SCR", "rb"), nullptr);
  EXPECT_EQ(std::fopen("EXTMOLI.SCR", "rb"), nullptr);
}

TEST(Store, ScalingByWholeFactorsIsExact) {
  struct Case { float f; int32_t expected; };
  // Factors 2 and 3 exceed the room of 150, so the store must also grow while scaling.
  for (Case k : {Case{2.0f, 200}, Case{3.0f, 300}, Case{1.0f, 100}}) {
    State s;
    make_store(s, 4, 150);
    for (int i = 0; i < 100; ++i) add_molecule(s, 1 + i % 4);
    SCALE_MOLECULE_NUMBER(s, k.f);
    EXPECT_EQ(s.count.MOLECULE_COUNT, k.expected) << k.f;
    expect_consistent(s);
  }
}

TEST(Store, ScalingByFractionsKeepsTheExpectedShare) {
  // Binomial counts: mean N p, standard deviation sqrt(N p (1 - p)); three of them allowed.
  struct Case { float f; double mean; double sd; };
  const double n = 4000;
  // For 0.3 the mean is 1200 and the deviation about 29; for 2.5 only the half is random, giving
  // 10000 and about 32.
  for (Case k : {Case{0.3f, 0.3 * n, std::sqrt(n * 0.3 * 0.7)},
                 Case{2.5f, 2.5 * n, std::sqrt(n * 0.25)}}) {
    State s;
    make_store(s, 10, 5000);
    for (int i = 0; i < n; ++i) add_molecule(s, 1 + i % 10);
    SCALE_MOLECULE_NUMBER(s, k.f);
    EXPECT_NEAR(s.count.MOLECULE_COUNT, k.mean, 3 * k.sd) << k.f;
    expect_consistent(s);
  }
}

TEST(Store, WeightRatioKeepsRemovesOrClones) {
  // Molecules after one call per molecule: n + Bernoulli(p), variance p (1 - p) <= 0.21.
  struct Case { float wa, wb; double mean; };
  for (Case k : {Case{1.0f, 1.0f, 1.0}, Case{0.3f, 1.0f, 0.3}, Case{2.3f, 1.0f, 2.3}}) {
    State s;
    // Makes clones enter the store directly; the delay buffer is not allocated here.
    s.sw.STEADY_SAMPLING = 0;
    make_store(s, 1, 100);
    const int trials = 2000;
    double total = 0;
    for (int i = 0; i < trials; ++i) {
      while (s.count.MOLECULE_COUNT > 0) {
        int32_t m = s.count.MOLECULE_COUNT;
        REMOVE_MOLECULE(s, m, 1);
      }
      // Ratio 2.3 leaves two molecules for certain and a third with probability 0.3.
      int32_t m = add_molecule(s, 1), status = 0;
      APPLY_WEIGHT_RATIO(s, m, 1, k.wa, k.wb, status);
      // Status -1 reports that the molecule itself is gone; keeping or cloning it gives 0.
      EXPECT_EQ(status, s.count.MOLECULE_COUNT == 0 ? -1 : 0);
      total += s.count.MOLECULE_COUNT;
      ASSERT_NO_FATAL_FAILURE(expect_consistent(s));
    }
    EXPECT_NEAR(total, k.mean * trials, 3 * std::sqrt(trials * 0.21) + 1e-9) << k.wa;
  }
}

TEST(Store, DelayExchangeReleasesAHeldMoleculeOnlyWhenTheBufferHasOne) {
  State s;
  make_store(s, 2, 100);
  EngineState& e = s.eng;
  e.DELAY_CAPACITY = 2;
  e.DELAY_POS.allocate({2, 2});
  e.DELAY_VEL.allocate({4, 2});
  e.DELAY_TIME.allocate({2});
  e.DELAY_IDX.allocate({3, 2});
  for (int i = 0; i < 4; ++i) add_molecule(s, 1 + i % 2);
  DELAY_EXCHANGE(s, 2);  // buffer empty: stores molecule 2, adds nothing
  EXPECT_EQ(s.count.MOLECULE_COUNT, 4);
  EXPECT_EQ(e.DELAY_COUNT, 1);
  DELAY_EXCHANGE(s, 3);  // releases the copy of molecule 2, stores molecule 3
  EXPECT_EQ(s.count.MOLECULE_COUNT, 5);
  // Only molecule 2 was held, so the release is certain whatever the random draw.
  EXPECT_EQ(e.MOL_POS(1, 5), e.MOL_POS(1, 2));
  EXPECT_EQ(e.MOL_IDX(2, 5), e.MOL_IDX(2, 2));
  // The release did not lower the count: it rises from 1 to 2 as molecule 3 takes the free place.
  EXPECT_EQ(e.DELAY_COUNT, 2);
  expect_consistent(s);
}

}  // namespace
}  // namespace kolv
