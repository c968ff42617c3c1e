/*
 * Checks a restored simulation state and reports the first inconsistency found, with the restart
 * file it is charged to; the state itself is only read. The checks run in layers, because later
 * ones index arrays with numbers that earlier ones have bounded: table shapes first, then counts
 * against array extents, then the numbers inside tables that point into other tables, then the
 * molecules and their cell index, and last a few scalars of the run. One Checker passes through
 * all the layers and keeps the first problem. The first two layers end the work as soon as they
 * fail, so a check added to a later layer may rely on sound shapes and counts.
 */
#include "results/restart_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "results/results_state.h"
#include "geometry/cell_location.h"

namespace kolv {

namespace {

// The numbers handed back in RestoredProblem::file. They start at 0 so that a negative number can
// stand for no problem.
constexpr int P = 0, M = 1, V = 2;

// Notes the first problem met.
class Checker {
 public:
  // A count of VESKP.RES that indexes an array: 0 <= count <= extent.
  void count(int32_t n, int64_t extent, const char* name) {
    // An array may hold more than the count uses, so only the upper limit matters: 7 in an extent
    // of 10 passes, 11 and -1 do not. The extent is 64-bit because some callers pass whole array
    // sizes.
    if (!(n >= 0 && n <= extent)) note(P, std::string(name) + " = " + std::to_string(n) + " beyond the " +
                                              std::to_string(extent) + " its arrays hold");
  }
  // Every value of rows first..last of an integer table within lo..hi.
  template <class A>
  void values(int file, const A& a, int32_t lo, int32_t hi, const char* name) {
    // The whole storage is scanned, not just the part a count says is in use, so spare entries
    // must lie within lo..hi too. Where 0 may stand in a spare entry, the caller has to pass a
    // lower limit of 0 and test the used entries separately.
    for (size_t k = 0; k < a.size(); ++k) {
      const int32_t v = a.data()[k];
      if (v < lo || v > hi) {
        note(file, std::string(name) + " holds " + std::to_string(v) + ", outside " + std::to_string(lo) + " to " +
                       std::to_string(hi));
        // One bad value settles the matter, since only the first problem is kept.
        return;
      }
    }
  }
  // The text of what is built by the caller before the call, even when ok is true. The loops over
  // molecules and slots therefore test first and call this with false only on failure.
  void that(bool ok, int file, const std::string& what) {
    if (!ok) note(file, what);
  }
  RestoredProblem result() const { return problem_; }

 private:
  void note(int file, const std::string& what) {
    // Later problems are dropped: they are often consequences of the first, and callers go on
    // checking after a failure. This relies on a fresh RestoredProblem having a negative file
    // number.
    if (problem_.file < 0) problem_ = {file, what};
  }
  RestoredProblem problem_;
};

// The leading dimensions of an array that has columns: the rows of a table, fixed by the
// program or by counts of VESKP.RES.
template <class T, int R>
void rows(Checker& c, const Array<T, R>& a, std::array<int32_t, R - 1> lead, const char* name, int file = P) {
  // With no columns there is nothing to index, so the other dimensions are not judged. Code that
  // reads a table later cannot take its row count for granted in that case, which is why several
  // loops below ask for extent(0) again.
  if (a.extent(R - 1) == 0) return;
  // The last dimension is left to check_counts, which needs it only to be large enough; those
  // before it must match exactly, as they set the layout. With 3 species, PAIR_DATA must be 7 by 3
  // by anything.
  for (int d = 0; d < R - 1; ++d)
    if (a.extent(d) != lead[static_cast<size_t>(d)]) {
      c.that(false, file, std::string(name) + " has " + std::to_string(a.extent(d)) + " in its dimension " +
                           std::to_string(d + 1) + ", not " + std::to_string(lead[static_cast<size_t>(d)]));
      return;
    }
}

// The counts used here as expected dimensions are not yet checked themselves. That does no harm,
// because they are only compared with extents and never used as an index; a wrong count shows up
// as a mismatch.
void check_rows(Checker& c, const ResultsLevel& s) {
  const GeometryState& g = s.geom;
  const EngineState& e = s.eng;
  const GasState& gas = s.gas;
  const int32_t sp = gas.SPECIES_COUNT, modes = gas.MAX_VIB_MODES, reactions = gas.REACTION_DIM;
  rows(c, s.surf.SURF_VEL, {2}, "SURF_VEL"), rows(c, g.LAYER_TABLE, {1000}, "LAYER_TABLE");
  rows(c, g.SURF_POINT_OFFSET, {2}, "SURF_POINT_OFFSET"), rows(c, g.SURF_ELEMENT_COUNT, {2}, "SURF_ELEMENT_COUNT");
  rows(c, g.EL_PTS, {3}, "EL_PTS"), rows(c, g.EL_DATA, {9}, "EL_DATA");
  rows(c, g.EL_SIDE1, {3}, "EL_SIDE1"), rows(c, g.EL_SIDE2, {3}, "EL_SIDE2");
  rows(c, g.VG_SIDE1, {3}, "VG_SIDE1"), rows(c, g.VG_SIDE2, {3}, "VG_SIDE2");
  rows(c, g.IGRP, {3, s.cas.X_DIVISIONS}, "IGRP"), rows(c, e.CELL_SLOTS, {3}, "CELL_SLOTS");
  rows(c, g.ICELL, {2}, "ICELL"), rows(c, g.CUT_INDEX, {2}, "CUT_INDEX"), rows(c, g.POLYGON_TABLE, {2}, "POLYGON_TABLE");
  rows(c, g.NBPT, {2}, "NBPT"), rows(c, g.PBPT, {2}, "PBPT"), rows(c, g.RCELL, {RC_ROWS}, "RCELL");
  rows(c, g.NDISP, {4}, "NDISP"), rows(c, g.ENTR, {5}, "ENTR");
  rows(c, gas.SPECIES_DATA, {4}, "SPECIES_DATA"), rows(c, gas.SPECIES_INT, {2}, "SPECIES_INT");
  rows(c, e.ENTRY_RATE, {2, sp}, "ENTRY_RATE"), rows(c, e.SIDE_SPEED_RATIO, {3, sp}, "SIDE_SPEED_RATIO");
  rows(c, e.PAIR_DATA, {7, sp}, "PAIR_DATA"), rows(c, e.PAIR_COLLISIONS, {sp}, "PAIR_COLLISIONS");
  // The vibrational modes add rows below the fixed ones, so SM_ROWS + 2 rows are expected with 2
  // modes. The last dimension, the species, is compared in check_counts.
  rows(c, e.CELL_SAMPLE, {SM_ROWS + modes, g.CELL_COUNT}, "CELL_SAMPLE");
  // Without surface elements the table still has one entry in this dimension, hence the lower
  // limit of 1. VARS follows the same rule for surfaces.
  rows(c, e.SURF_SAMPLE, {SS_ROWS, std::max(g.ELEMENT_COUNT, 1)}, "SURF_SAMPLE");
  rows(c, e.SURF_FORCE_SAMPLE, {3}, "SURF_FORCE_SAMPLE"), rows(c, e.SURF_TEMP_SAMPLE, {2}, "SURF_TEMP_SAMPLE");
  rows(c, gas.VIB_TEMP, {modes}, "VIB_TEMP"), rows(c, gas.VIB_CONST, {2, modes}, "VIB_CONST");
  rows(c, gas.REACTION_DATA, {6}, "REACTION_DATA"), rows(c, gas.REACTANTS, {2}, "REACTANTS");
  rows(c, gas.PRODUCT_COUNT, {2}, "PRODUCT_COUNT"), rows(c, gas.PRODUCTS, {2, reactions}, "PRODUCTS");
  rows(c, gas.PAIR_REACTION_COUNT, {sp}, "PAIR_REACTION_COUNT");
  rows(c, gas.PAIR_REACTIONS, {reactions, sp}, "PAIR_REACTIONS");
  rows(c, e.HISTORY, {2}, "HISTORY"), rows(c, s.res.VAR, {sp + 19}, "VAR");
  rows(c, s.res.VARS, {sp + 10, std::max(s.cas.SURFACE_COUNT, 1)}, "VARS");
  // From here on the arrays of molecules are charged to M, while SUBCELL_RC among them keeps the
  // default P.
  rows(c, e.MOL_POS, {2}, "MOL_POS", M), rows(c, e.MOL_VEL, {e.MOL_VEL_COUNT}, "MOL_VEL", M);
  rows(c, e.MOL_IDX, {e.MOL_IDX_COUNT}, "MOL_IDX", M), rows(c, e.MOL_VIB, {modes}, "MOL_VIB", M);
  rows(c, e.IPS, {3}, "IPS", M), rows(c, e.ISCH, {2}, "ISCH", M), rows(c, e.SUBCELL_RC, {2}, "SUBCELL_RC");
  // Both arrays are indexed by sub-cell, so ISCH may not have more columns than SUBCELL_RC.
  c.count(e.ISCH.extent(1), e.SUBCELL_RC.extent(1), "the sub-cells of ISCH");
  rows(c, e.DELAY_POS, {2}, "DELAY_POS", M), rows(c, e.DELAY_VEL, {e.MOL_VEL_COUNT}, "DELAY_VEL", M);
  rows(c, e.DELAY_IDX, {e.MOL_IDX_COUNT}, "DELAY_IDX", M), rows(c, e.DELAY_VIB, {modes}, "DELAY_VIB", M);
  // Outside this combination of switches the delay arrays are not compared with DELAY_CAPACITY.
  // Without vibrational modes the capacity is compared with itself in place of DELAY_VIB, which
  // always passes unless it is negative.
  if (s.sw.RADIAL_WEIGHTING == 1 && s.sw.STEADY_SAMPLING == 1)  // the delay buffer is saved
    for (int64_t n : {int64_t{e.DELAY_POS.extent(1)}, int64_t{e.DELAY_VEL.extent(1)}, int64_t{e.DELAY_TIME.extent()},
                      int64_t{e.DELAY_IDX.extent(1)}, int64_t{modes > 0 ? e.DELAY_VIB.extent(1) : e.DELAY_CAPACITY}})
      c.count(e.DELAY_CAPACITY, n, "DELAY_CAPACITY");
}

// Compares every count with the extents of the arrays it runs over, so that later loops from 1 to
// a count stay inside them. It does not stop at a failure, so code here that reads array elements
// must limit its own index.
void check_counts(Checker& c, const ResultsLevel& s) {
  const GeometryState& g = s.geom;
  const EngineState& e = s.eng;
  const GasState& gas = s.gas;
  const int32_t ns = s.cas.SURFACE_COUNT;
  c.count(ns, s.surf.SURF_POINT_COUNT.extent(), "SURFACE_COUNT");
  // Sizes are divided by the row numbers that check_rows has fixed, which gives the columns: a
  // SURF_VEL of 12 values has room for 6 surfaces.
  for (int64_t n : {s.surf.SURF_TEMP.size(), s.surf.SURF_DEPTH.size(), s.surf.SURF_LAYERS.size(), s.surf.SURF_VEL.size() / 2,
                    g.SURF_POINT_OFFSET.size() / 2, g.SURF_ELEMENT_COUNT.size() / 2, g.LAYER_TABLE.size() / 1000,
                    e.SURF_FORCE_SAMPLE.size() / 3})
    c.count(ns, n, "SURFACE_COUNT");
  c.count(s.surf.MAX_CELL_LAYERS, s.surf.LAYER_WEIGHT.extent(0), "MAX_CELL_LAYERS");
  const int32_t sp = gas.SPECIES_COUNT;
  // The count check alone would accept 0, but a gas needs at least one species.
  c.that(sp >= 1, P, "SPECIES_COUNT = " + std::to_string(sp));
  // VAR has 19 rows besides those of the species, so 22 rows leave room for 3.
  for (int64_t n : {int64_t{gas.STREAM_FRACTION.extent()}, int64_t{e.VMP.extent()}, int64_t{gas.SPECIES_DATA.extent(1)},
                    int64_t{gas.SPECIES_INT.extent(1)}, int64_t{e.PAIR_DATA.extent(1)}, int64_t{e.PAIR_DATA.extent(2)},
                    int64_t{e.PAIR_COLLISIONS.extent(1)}, int64_t{e.CELL_SAMPLE.extent(2)},
                    int64_t{e.SURF_SAMPLE.extent(2)}, int64_t{e.SIDE_SPEED_RATIO.extent(1)},
                    int64_t{s.res.VAR.extent(0)} - 19})
    c.count(sp, n, "SPECIES_COUNT");
  if (gas.REACTION_COUNT > 0)  // the reaction tables exist only in a reacting gas
    for (int64_t n : {int64_t{gas.THIRD_BODY.extent(1)}, int64_t{gas.PAIR_REACTION_COUNT.extent(1)},
                      int64_t{gas.PAIR_REACTIONS.extent(2)}})
      c.count(sp, n, "SPECIES_COUNT");
  for (int64_t n : {g.PT_X.size(), g.PT_Y.size(), g.PT_SURF.size()}) c.count(g.POINT_COUNT, n, "POINT_COUNT");
  for (int64_t n : {int64_t{g.EL_PTS.extent(1)}, int64_t{g.EL_DATA.extent(1)}, int64_t{g.EL_SIDE1.extent(1)},
                    int64_t{g.EL_SIDE2.extent(1)}, int64_t{e.SURF_SAMPLE.extent(1)}, int64_t{e.SURF_TEMP_SAMPLE.extent(1)}})
    c.count(g.ELEMENT_COUNT, n, "ELEMENT_COUNT");
  for (int64_t n : {int64_t{g.VG_PT.extent()}, int64_t{g.VG_SIDE1.extent(1)}, int64_t{g.VG_SIDE2.extent(1)}})
    c.count(g.VERTEX_GROUP_COUNT, n, "VERTEX_GROUP_COUNT");
  for (int64_t n : {int64_t{g.ENTR.extent(1)}, int64_t{g.ENTR_SIDE.extent()}, int64_t{e.ENTRY_RATE.extent(2)}})
    c.count(g.ENTRY_SEGMENT_COUNT, n, "ENTRY_SEGMENT_COUNT");
  c.count(s.cas.X_DIVISIONS, g.IGRP.extent(1), "X_DIVISIONS");
  c.count(s.cas.Y_DIVISIONS, g.IGRP.extent(2), "Y_DIVISIONS");
  // NDISP serves both directions, so it must cover the larger: a grid of 40 by 60 needs 60
  // columns.
  c.count(std::max(s.cas.X_DIVISIONS, s.cas.Y_DIVISIONS), g.NDISP.extent(1), "X_DIVISIONS");
  // The product is taken in 64 bits. Divisions of 50000 by 50000 give 2500000000, which does not
  // fit 32 bits and could otherwise wrap round to a matching number.
  c.that(int64_t{g.GRID_CELL_COUNT} == int64_t{s.cas.X_DIVISIONS} * s.cas.Y_DIVISIONS, V,
         "GRID_CELL_COUNT = " + std::to_string(g.GRID_CELL_COUNT));
  // Together with the check of CELL_NUMBER_COUNT against ICELL below, this keeps the number of any
  // grid cell inside ICELL.
  c.count(g.GRID_CELL_COUNT, g.CELL_NUMBER_COUNT, "GRID_CELL_COUNT");
  c.count(g.GROUP_COUNT, g.IPC.extent(), "GROUP_COUNT");
  c.that(g.GROUP_COUNT == int64_t{g.ELEMENT_COUNT} + g.VERTEX_GROUP_COUNT, P,
         "GROUP_COUNT = " + std::to_string(g.GROUP_COUNT) + " is not ELEMENT_COUNT + VERTEX_GROUP_COUNT");
  // Each grid cell lists an element once: the lists start with room for two and grow one
  // at a time, so their room is at most the element count (the work list of the moves is
  // allocated four times this room).
  c.that(g.ELEMENT_LIST_ROOM >= 0 && g.ELEMENT_LIST_ROOM <= std::max(g.ELEMENT_COUNT, 2), P,
         "ELEMENT_LIST_ROOM = " + std::to_string(g.ELEMENT_LIST_ROOM) + " beyond the " +
             std::to_string(g.ELEMENT_COUNT) + " elements");
  c.count(g.CELL_NUMBER_COUNT, g.ICELL.extent(1), "CELL_NUMBER_COUNT");
  for (int64_t n : {int64_t{g.RCELL.extent(1)}, int64_t{e.CELL_COLLIDE.extent(1)}, int64_t{e.CELL_SLOTS.extent(1)},
                    int64_t{e.CELL_COLLISIONS.extent()},
                    int64_t{e.CELL_SEPARATION.extent()}, int64_t{e.CELL_SAMPLE.extent(1)}, int64_t{s.res.VAR.extent(1)}})
    c.count(g.CELL_COUNT, n, "CELL_COUNT");
  c.count(g.POLYGON_COUNT, g.POLYGON_TABLE.extent(1), "POLYGON_COUNT");
  c.count(g.BOUNDARY_POINT_COUNT, g.PBPT.extent(1), "BOUNDARY_POINT_COUNT");
  c.count(g.BOUNDARY_POINT_COUNT, g.NBPT.extent(1), "BOUNDARY_POINT_COUNT");
  c.count(g.CUT_CELL_COUNT, g.CUT_INDEX.extent(1), "CUT_CELL_COUNT");
  const int32_t mnm = s.cas.MNM;
  // Equality is required here, not just enough room, since all the molecule arrays are allocated
  // for the same number. MOL_VIB is left out when the gas has no vibrational modes.
  c.that(mnm >= 1 && mnm == e.MOL_POS.extent(1) && mnm == e.MOL_VEL.extent(1) && mnm == e.MOL_TIME.extent() &&
             mnm == e.MOL_IDX.extent(1) && (gas.MAX_VIB_MODES == 0 || mnm == e.MOL_VIB.extent(1)),
         P, "MNM = " + std::to_string(mnm) + " is not the number of molecules in VESKM.RES");
  bool rotating = false;
  // The loop is limited by the table as well as by the count, because a bad SPECIES_COUNT has been
  // noted above without ending the function.
  for (int32_t k = 1; k <= std::min(sp, gas.SPECIES_INT.extent(1)); ++k)
    rotating = rotating || gas.SPECIES_INT(SI_ROTATIONAL_DOF, k) > 0;
  // One species with rotational freedom is enough to give all molecules the row for rotational
  // energy; otherwise the rows end at MV_W.
  c.that(e.MOL_VEL_COUNT == (rotating ? MV_ROTATION : MV_W), P, "MOL_VEL_COUNT = " + std::to_string(e.MOL_VEL_COUNT));
  // The species of a molecule is stored only when there is more than one to choose from.
  c.that(e.MOL_IDX_COUNT == (sp > 1 ? MI_SPECIES : MI_CELL), P, "MOL_IDX_COUNT = " + std::to_string(e.MOL_IDX_COUNT));
  c.that(e.XREF_SIZE == e.CELL_XREF.extent(), P, "XREF_SIZE = " + std::to_string(e.XREF_SIZE));
  // Zero modes are compared with zero, so the shape of an unused MOL_VIB does not matter; a
  // negative number still fails.
  c.count(gas.MAX_VIB_MODES, gas.MAX_VIB_MODES == 0 ? 0 : e.MOL_VIB.extent(0), "MAX_VIB_MODES");
  if (gas.MAX_VIB_MODES > 0) {
    c.count(gas.MAX_VIB_MODES, gas.VIB_TEMP.extent(0), "MAX_VIB_MODES");
    c.count(sp, gas.VIB_MODES.extent(), "SPECIES_COUNT");
  }
  for (int64_t n : {int64_t{gas.REACTION_DATA.extent(1)}, int64_t{gas.REACTANTS.extent(1)},
                    int64_t{gas.PRODUCT_COUNT.extent(1)}, int64_t{gas.PRODUCTS.extent(1)},
                    int64_t{gas.PAIR_REACTIONS.extent(0)}, int64_t{s.count.REACTION_TALLY.extent()}})
    c.count(gas.REACTION_COUNT, n, "REACTION_COUNT");
  c.count(gas.THIRD_BODY_TABLE_COUNT, gas.THIRD_BODY.extent(0), "THIRD_BODY_TABLE_COUNT");
}

// Numbers held in the tables that index other tables.
void check_tables(Checker& c, const ResultsLevel& s) {
  // Runs only after check_counts has passed, so indices up to a count are within the arrays. What
  // is judged here is the content: numbers that later serve as indices themselves.
  const GeometryState& g = s.geom;
  const int32_t cells = g.CELL_COUNT;
  if (g.EL_PTS.extent(0) >= 2)
    for (int32_t el = 1; el <= g.ELEMENT_COUNT; ++el)
      for (int32_t k = 1; k <= 2; ++k)
        c.that(g.EL_PTS(k, el) >= 1 && g.EL_PTS(k, el) <= g.POINT_COUNT, V, "EL_PTS names a point beyond POINT_COUNT");
  c.values(V, g.VG_PT, 1, g.POINT_COUNT, "VG_PT");
  c.values(V, g.PT_SURF, 1, s.cas.SURFACE_COUNT, "PT_SURF");
  c.values(V, g.ENTR_SIDE, 1, 4, "ENTR_SIDE");
  c.values(V, g.INDIV, 1, g.GROUP_COUNT, "INDIV");
  // Zero is let through here because the scan includes entries outside the lists of the cut cells.
  // Those inside the lists must be at least 1, which is tested further down.
  c.values(V, g.ISFE, 0, g.ELEMENT_COUNT, "ISFE");
  c.values(V, g.IPC, 0, g.CELL_NUMBER_COUNT, "IPC");
  // Only the upper limit is meant: INT32_MIN lets any negative value pass.
  c.values(V, g.NBPT, INT32_MIN, cells, "NBPT");
  c.values(V, g.LAYER_TABLE, 0, s.surf.MAX_CELL_LAYERS, "LAYER_TABLE");
  if (g.ICELL.extent(0) >= 2)
    for (int32_t n = 1; n <= g.CELL_NUMBER_COUNT; ++n)
      c.that(g.ICELL(1, n) >= 0 && g.ICELL(1, n) <= g.GROUP_COUNT && g.ICELL(2, n) >= 0 && g.ICELL(2, n) <= cells, V,
             "ICELL of cell number " + std::to_string(n) + " names a group or cell beyond the counts");
  // A negative offset marks a grid cell whose group list is not looked at. Otherwise offset plus
  // number must fit INDIV: offset 10 with 3 groups needs 13 entries. A negative level may go down
  // to minus the number of cut cells, so with 12 of them -12 passes and -13 fails.
  if (g.IGRP.extent(0) >= 3)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j)
      for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
        c.that((g.IGRP(IG_OFFSET, i, j) < 0 ||
                (g.IGRP(IG_GROUPS, i, j) >= 0 && int64_t{g.IGRP(IG_OFFSET, i, j)} + g.IGRP(IG_GROUPS, i, j) <= g.INDIV.extent())) &&
                   g.IGRP(IG_LEVEL, i, j) >= -g.CUT_CELL_COUNT,
               V, "IGRP of grid cell " + std::to_string(i) + ", " + std::to_string(j) +
                      " reaches beyond INDIV or the cut cells");
  // Row 1 is the length of a list and row 2 the offset before its first entry. Length 4 at offset
  // 20 means ISFE(21) to ISFE(24), so ISFE must hold at least 24. The length is also held to
  // ELEMENT_LIST_ROOM.
  if (g.CUT_INDEX.extent(0) >= 2)
    for (int32_t k = 1; k <= g.CUT_CELL_COUNT; ++k)
      c.that(g.CUT_INDEX(1, k) >= 0 && g.CUT_INDEX(1, k) <= g.ELEMENT_LIST_ROOM && g.CUT_INDEX(2, k) >= 0 &&
                 int64_t{g.CUT_INDEX(2, k)} + g.CUT_INDEX(1, k) <= g.ISFE.extent(),
             V, "CUT_INDEX of cut cell " + std::to_string(k) + " reaches beyond ISFE");
  // The next loop takes its limits from CUT_INDEX, so it may run only when those lists are known
  // to lie inside ISFE.
  if (c.result().file >= 0) return;
  for (int32_t k = 1; k <= g.CUT_CELL_COUNT && g.CUT_INDEX.extent(0) >= 2; ++k)
    for (int32_t q = g.CUT_INDEX(2, k) + 1; q <= g.CUT_INDEX(2, k) + g.CUT_INDEX(1, k); ++q)
      c.that(g.ISFE(q) >= 1, V, "ISFE of cut cell " + std::to_string(k) + " names no element");
  // The two entries are a start and a length in either order; their sum is what must stay within
  // the boundary points.
  if (g.POLYGON_TABLE.extent(0) >= 2)
    for (int32_t p = 1; p <= g.POLYGON_COUNT; ++p)
      c.that(g.POLYGON_TABLE(1, p) >= 0 && g.POLYGON_TABLE(2, p) >= 0 &&
                 int64_t{g.POLYGON_TABLE(1, p)} + g.POLYGON_TABLE(2, p) <= g.BOUNDARY_POINT_COUNT,
             V, "the polygon table entry " + std::to_string(p) + " reaches beyond the boundary points");
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf)
    c.that(g.SURF_ELEMENT_COUNT(1, sf) >= 0 && g.SURF_ELEMENT_COUNT(1, sf) <= s.res.VARS.extent(2), V,
           "SURF_ELEMENT_COUNT of surface " + std::to_string(sf) + " beyond the surface table VARS");
  const GasState& gas = s.gas;
  c.values(V, gas.REACTANTS, 0, gas.SPECIES_COUNT, "REACTANTS");
  // A negative product refers to a third-body table, so with 2 tables and 5 species the range is
  // -2 to 5.
  c.values(V, gas.PRODUCTS, -gas.THIRD_BODY_TABLE_COUNT, gas.SPECIES_COUNT, "PRODUCTS");
  c.values(V, gas.PAIR_REACTIONS, 0, gas.REACTION_COUNT, "PAIR_REACTIONS");
  c.values(V, gas.PAIR_REACTION_COUNT, 0, gas.REACTION_COUNT, "PAIR_REACTION_COUNT");
  if (gas.MAX_VIB_MODES > 0) c.values(V, gas.VIB_MODES, 0, gas.MAX_VIB_MODES, "VIB_MODES");
}

// The molecules and the cell index that orders them.
void check_molecules(Checker& c, const ResultsLevel& s) {
  // Works in two stages: first the ranges of the cell index, then, once those hold, the agreement
  // between index and molecules in both directions.
  const EngineState& e = s.eng;
  const int32_t mnm = s.cas.MNM, cells = s.geom.CELL_COUNT, xref = e.CELL_XREF.extent();
  const int32_t n = s.count.MOLECULE_COUNT;
  c.that(n >= 0 && n <= mnm, M, "the molecule count " + std::to_string(n));
  c.that(e.DELAY_COUNT >= 0 && e.DELAY_COUNT <= e.DELAY_CAPACITY, M, "the delay count " + std::to_string(e.DELAY_COUNT));
  if (e.CELL_SLOTS.extent(0) >= CS_ALLOTMENT)
    for (int32_t cell = 1; cell <= cells; ++cell) {
      // Held in 64 bits so that first + room cannot overflow for values read from a damaged file.
      // A cell with offset 100 and room 8 owns slots 101 to 108, of which the first count are in
      // use.
      const int64_t first = e.CELL_SLOTS(CS_OFFSET, cell), count = e.CELL_SLOTS(CS_COUNT, cell);
      const int64_t room = e.CELL_SLOTS(CS_ALLOTMENT, cell);
      c.that(first >= 0 && count >= 0 && count <= room && first + room <= xref, V,
             "CELL_SLOTS of cell " + std::to_string(cell) + " reaches beyond CELL_XREF");
    }
  // A slot that is not in use may hold 0; the loop below demands a real molecule in those that
  // are.
  c.values(M, e.CELL_XREF, 0, mnm, "CELL_XREF");
  // This also returns on a problem found earlier by check_tables, after which this function is
  // still called. The loops below follow the index and need it to be in range.
  if (c.result().file >= 0) return;
  // The index and the molecules agree: every slot in use holds a molecule that names it.
  if (e.CELL_SLOTS.extent(0) >= CS_ALLOTMENT && e.MOL_IDX.extent(0) >= 2)
    for (int32_t cell = 1; cell <= cells; ++cell)
      for (int32_t k = e.CELL_SLOTS(CS_OFFSET, cell) + 1; k <= e.CELL_SLOTS(CS_OFFSET, cell) + e.CELL_SLOTS(CS_COUNT, cell);
           ++k) {
        // The range of m is tested before it is used as an index. The sign of the stored slot is
        // ignored, so only its magnitude has to match. A slot claimed by two cells fails as well,
        // because its molecule can name only one of them.
        const int32_t m = e.CELL_XREF(k);
        if (m < 1 || m > n || std::abs(e.MOL_IDX(MI_SLOT, m)) != k || e.MOL_IDX(MI_CELL, m) != cell) {
          c.that(false, M, "CELL_XREF slot " + std::to_string(k) + " of cell " + std::to_string(cell) +
                               " does not hold a molecule of that cell");
          return;
        }
      }
  const CaseParams& p = s.cas;
  const bool species = e.MOL_IDX.extent(0) >= 3;
  // The opposite direction: starting from the molecule, the slot it names must hold it. This finds
  // molecules that the index has lost, which the loop over slots cannot see.
  for (int32_t m = 1; m <= n && m <= e.MOL_IDX.extent(1) && m <= e.MOL_POS.extent(1); ++m) {
    const int32_t slot = std::abs(e.MOL_IDX(MI_SLOT, m)), cell = e.MOL_IDX(MI_CELL, m);
    const float x = e.MOL_POS(1, m), y = e.MOL_POS(2, m);
    // Infinite or NaN values are refused here because the comparisons below do not cover time and
    // velocity.
    bool motion_ok = std::isfinite(e.MOL_TIME(m));
    for (int32_t k = 1; k <= e.MOL_VEL.extent(0); ++k) motion_ok = motion_ok && std::isfinite(e.MOL_VEL(k, m));
    if (e.MOL_VEL.extent(0) >= 4) motion_ok = motion_ok && e.MOL_VEL(MV_ROTATION, m) >= 0.0f;  // rotational energy
    // The order matters: slot is bounded before CELL_XREF is read with it. The place is tested as
    // a negated inside test, so a NaN coordinate, for which every comparison is false, is refused
    // too.
    if (!motion_ok || slot < 1 || slot > xref || e.CELL_XREF(slot) != m || cell < 1 || cell > cells ||
        (species && (e.MOL_IDX(MI_SPECIES, m) < 1 || e.MOL_IDX(MI_SPECIES, m) > s.gas.SPECIES_COUNT)) || !(x >= p.XMIN && x <= p.XMAX) ||
        !(y >= p.YMIN && y <= p.YMAX)) {
      c.that(false, M, "molecule " + std::to_string(m) + " has a slot, cell, species, place, velocity or time out of range, or is not in the cell index");
      return;
    }
    // A molecule inside a body would be replaced by copies of its cell's molecules for
    // ever when they lie there too.
    int32_t found = 0;
    // Reached only for a place inside the flow limits. The cell found is not compared with the one
    // the molecule names; it only has to exist.
    FIND_CELL(s, found, x, y);
    if (found < 1) {
      c.that(false, M, "molecule " + std::to_string(m) + " lies in no cell of the flow (inside a body)");
      return;
    }
  }
}

}  // namespace

// The order of the calls is part of the check: shapes, then counts, then contents. A result with a
// negative file number means that nothing was found.
RestoredProblem restored_state_problem(const ResultsLevel& s) {
  Checker c;
  check_rows(c, s);
  if (c.result().file >= 0) return c.result();
  check_counts(c, s);
  if (c.result().file >= 0) return c.result();  // the tables are checked only against sound counts
  check_tables(c, s);
  check_molecules(c, s);
  const Clocks& k = s.clock;
  // Besides being finite, the step must really advance the time. A step that is tiny against the
  // flow time is lost in rounding and the clock would stand still: in single precision 16777216 +
  // 1 is still 16777216.
  c.that(k.DTM > 0.0f && std::isfinite(k.DTM) && std::isfinite(k.FLOW_TIME) && std::isfinite(k.TIME_LIMIT) &&
             k.FLOW_TIME + k.DTM > k.FLOW_TIME,
         V, "the time step DTM " + std::to_string(k.DTM) + " at flow time " + std::to_string(k.FLOW_TIME));
  // The limit on molecules may be lower than the allocated number, but a higher one would let the
  // run fill places the arrays do not have.
  c.that(s.cas.MAX_MOLECULES >= 0 && s.cas.MAX_MOLECULES <= s.cas.MNM, V,
         "MAX_MOLECULES = " + std::to_string(s.cas.MAX_MOLECULES) + " above MNM");
  c.that(s.cas.FNUM > 0.0f && std::isfinite(s.cas.FNUM), V, "FNUM");
  // One past the last column is allowed, as a full history leaves the next position there: with
  // 500 columns the range is 1 to 501.
  c.that(s.eng.HISTORY_NEXT >= 1 && s.eng.HISTORY_NEXT <= s.eng.HISTORY.extent(1) + 1, V, "HISTORY_NEXT");
  const int32_t units = code_of(s.display.UNIT_DISPLAY);
  c.that(units >= 1 && units <= 3, V, "the display units " + std::to_string(units));
  for (int side = SIDE_MIN_X; side <= SIDE_MAX_Y; ++side) {
    // Compared as a plain number, since a value read from a file need not be one of the named
    // kinds.
    const int32_t kind = static_cast<int32_t>(s.sw.SIDE_TYPE[side]);
    c.that(kind >= 1 && kind <= 4, V, "the kind " + std::to_string(kind) + " of side " + std::to_string(side));
  }
  return c.result();
}

}  // namespace kolv
