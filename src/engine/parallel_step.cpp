// The parallel time step.
//
// With one thread the engine runs its serial routines unchanged, drawing from the one
// program generator: the results stay those of the serial engine bit for bit. With N > 1
// threads the step is arranged so that a run gives the same numbers every time it is run
// with N threads, on any machine and under any scheduling, and the same physics as the
// serial engine:
//
// Partition. The active cells are split into G = 8 N groups of contiguous cell numbers
// by their work in a step, in the shares the team deals (each pair of threads' share
// cut into groups that shrink towards its middle, where the pair's two threads meet and
// take their last groups; see ThreadPool::part_bounds), after each renumbering for the
// sample (the store is then in cell order, so a group's molecules are a range of slots)
// and when the cells or the molecule count have changed much since. A cell's work in a
// step is the listing of its molecules, and its chance of being due (the step over its
// interval) times its molecules' moves and sub-cell entries and its pair selections.
// The cells near a body, small, dense and hot, do far more per molecule than those of
// the free stream, and a move in a cell along a surface costs four times one in the
// grid's cells. The moves take the groups' ranges of slots and the collisions the
// groups' cells, so that a thread collides the molecules it has just moved, while they
// are in its core's caches, rather than those another core moved. The split depends only
// on the state, so it is the same in every run and needs nothing in the restart files.
// The renumbering and the sample, whose work goes by the molecules, split the cells by
// their molecule counts instead. A group owns its cells: their rows of CELL_COLLIDE,
// CELL_SLOTS, CELL_SAMPLE, CELL_COLLISIONS and CELL_SEPARATION, and the molecules listed
// in them. Only the thread of the group writes them while the groups run.
//
// Random numbers. At the start of the collisions the program generator draws one number
// per group, in group order; each is mixed (the SplitMix64 finaliser) into the start of
// the group's own stream of the same 40-bit generator, made odd so that it has the full
// period. Streams started at mixed points of the period do not share numbers within a
// step in practice, and every draw of a group depends only on its seed and its cells.
//
// Collisions. Each group collides its due cells in cell order with its own stream, its
// own sub-cell index (IPS, ISCH, SUBCELL_RC) and its own collision counts; a
// non-reacting collision changes only the two molecules of its cell and the cell's rows.
// The counts are added to TOTAL_COLLISIONS and PAIR_COLLISIONS in group order at the end.
// A reaction creates and removes molecules in the shared store: a reacting gas is
// collided serially, with the program generator.
//
// Sample. With N > 1 the molecules are first renumbered in cell order, so that each
// run of cells of the renumbering has its molecules in one contiguous range of the
// store; then each run adds its range to its cells' sums, molecule after molecule in
// store order, the same order whatever N is. The serial engine samples before the
// renumbering, as it always has.
//
// Moves. The store's slots are split into the ranges of the groups' molecules, taken by
// the threads as they come free. In each range apart, every due molecule whose move
// changes only itself is moved: the common move (far from every surface and side,
// unlimited by the cell widths) and any other move that crosses no surface, reaches no
// side and ends in a cell; the molecule's cell field is set to its new cell. A move from
// a cell far from every surface straight out through an interface with the stream or a
// vacuum is made too, its molecule listed for removal. The range lists its other due
// molecules in slot order. In radially weighted axially symmetric flow the range also
// draws, from its own stream (seeded from the program generator at every step, range
// after range), the number of molecules each of its moved molecules becomes at its new
// radius. A cell change from a cell of the range's own group is brought into the index at
// once (only that range touches the group's lists and the slot fields of the molecules
// they hold), the molecule added too when it enters a cell of the group whose block has
// room; the other changes are filed under the group of the cell left and under that of
// the cell entered. Then the groups of cells bring the index up to the filed changes, in
// slot order: all groups first drop the molecules leaving their cells, then each adds
// those entering them (a full block ends the group's adds, and the rest are made serially
// in group order, as a block's growth moves the blocks above it). Then serially: the
// changes of weight and the removals of the molecules that left, in decreasing slot order
// (a removal fills its slot with the last molecule, whose own change came before), and
// the other molecules moved by the general moves in increasing slot order as the serial
// engine moves them (surface hits, sides, removals that fill a slot with the last
// molecule, which is moved there when still due, and substitutions that append copies,
// which are moved after them). Only the random streams of the changes of weight depend on
// N (through the number of ranges).
//
// Renumbering. Each group lists its cells' molecules into its own part of the new order,
// checks them against their cell fields and gathers their fields: the same order as one
// pass over all cells.
//
// The index before the collisions. A molecule listed in the cells of two groups would be
// collided by two threads at once: the moves above keep the index exact, listing every
// molecule once in its own cell, as the serial moves do (the tests check it after every
// threaded step).
//
// Threads. A small persistent std::thread team (core/thread_pool.h) of N members, the
// calling thread one of them; the others spin briefly, then wait on a condition variable,
// between jobs. The groups are dealt to the pairs of members in shares; of each pair one
// member works up from the lowest group of its share and the other down from the
// highest, so that each keeps the same cells from job to job (the moves' and the
// collisions' work lie differently over the cells; the two meet where each job's work
// balances). A member whose share is done takes the groups the others have not yet
// taken (eight groups per thread, the last ones taken small, even out what the estimate
// of the work misses: the cells along the body cost more than it says), so a member that
// the system leaves waiting (more threads than free cores) delays no one; which thread
// runs a group changes nothing in what the group does. std::thread rather than OpenMP:
// the team deals the groups in its own order, and the build needs no other runtime.
#include "engine/parallel_step.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <memory>

#include "core/thread_pool.h"
#include "engine/collisions.h"
#include "engine/engine_state.h"
#include "engine/moves.h"
#include "engine/sampling.h"
#include "engine/store.h"

namespace kolv {

namespace {

// The SplitMix64 finaliser: neighbouring inputs give unrelated outputs.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A stream started from a draw of the program generator.
void seed_stream(EngineLevel& s, RandomFraction& rf) {
  s.rf();
  rf.set_state(mix(s.rf.state()) | 1u);
}

// A group's counts set to zero, its arrays made ready (they grow as the cells need).
void clear_group(GroupWork& g, int32_t nsp) {
  if (g.IPS.empty()) {
    g.IPS.allocate({3, 1});
    g.ISCH.allocate({2, 1});
    g.SUBCELL_RC.allocate({2, 1});
  }
  if (g.pair_collisions.extent(0) != nsp) g.pair_collisions.allocate({nsp, nsp});
  g.pair_collisions.fill(0.0);
  g.collisions = 0;
}

// Runs job(r, first slot, last slot) over the team's ranges r of the store's slots, the
// molecules of each group's cells (the molecules added since the partition fall to the
// last), on its threads.
template <class Job>
void run_slot_ranges(EngineLevel& s, const Job& job) {
  const std::vector<int32_t>& first = s.team.FIRST_MOLECULE;
  const int32_t n = static_cast<int32_t>(s.team.ranges.size());
  const int32_t end = s.count.MOLECULE_COUNT + 1;
  s.team.pool->run(n, [&](int32_t r) {
    job(r, std::min(first[static_cast<size_t>(r)], end), r + 1 == n ? end - 1 : std::min(first[static_cast<size_t>(r) + 1], end) - 1);
  });
}

// Runs job(g, first cell, last cell) for every group g on the team's threads.
template <class Job>
void run_groups(EngineLevel& s, const Job& job) {
  const Team& t = s.team;
  t.pool->run(t.GROUPS, [&](int32_t g) { job(g, t.FIRST_CELL[g], t.FIRST_CELL[g + 1] - 1); });
}

// Group g's adds of the cell changes, in slot order. An add that finds its cell's block
// full ends them there (the block's growth would move the blocks above it, which other
// groups own); returns where, or no range.
RefileStop add_in_group(EngineLevel& s, const std::vector<FarMoves>& parts, size_t g) {
  for (size_t r = 0; r < parts.size(); ++r) {
    const std::vector<CellChange>& in = parts[r].entering[g];
    for (size_t k = 0; k < in.size(); ++k)
      if (!add_within_block(s, in[k].to, in[k].molecule)) return {r, k};
  }
  return {};
}

// The cell changes of the first phase of the moves brought into the index on the team's
// threads: each group drops the molecules leaving its cells; once all have (a drop reads
// the molecule's place in the old cell, which its add overwrites), each adds those
// entering them. The adds left by full blocks are made serially, group after group, as
// each block's growth moves the blocks of the cells above it.
void refile_in_groups(EngineLevel& s, const std::vector<FarMoves>& parts) {
  run_groups(s, [&](int32_t g, int32_t, int32_t) {
    for (const FarMoves& p : parts)
      for (const CellChange& c : p.leaving[static_cast<size_t>(g)]) DROP_FROM_CELL(s, c.from, c.molecule);
  });
  std::vector<RefileStop>& stops = s.team.REFILE_STOPS;
  run_groups(s, [&](int32_t g, int32_t, int32_t) {
    stops[static_cast<size_t>(g)] = add_in_group(s, parts, static_cast<size_t>(g));
  });
  for (size_t g = 0; g < stops.size(); ++g) {
    for (size_t r = stops[g].range, k = stops[g].change; r < parts.size(); ++r, k = 0) {
      const std::vector<CellChange>& in = parts[r].entering[g];
      for (; k < in.size(); ++k) ADD_TO_CELL(s, in[k].to, in[k].molecule);
    }
  }
}

}  // namespace

void set_threads(EngineLevel& s, int32_t threads) {
  Team& t = s.team;
  t.THREADS = threads < 1 ? 1 : threads;
  t.GROUPS = t.THREADS > 1 ? GROUPS_PER_THREAD * t.THREADS : 1;
  t.pool = t.THREADS > 1 ? std::make_shared<ThreadPool>(t.THREADS) : nullptr;
  t.groups = std::vector<GroupWork>(static_cast<size_t>(t.GROUPS));
  t.ranges = std::vector<FarMoves>(t.THREADS > 1 ? static_cast<size_t>(t.GROUPS) : 0);
  for (FarMoves& r : t.ranges) {
    r.leaving.resize(static_cast<size_t>(t.GROUPS));
    r.entering.resize(static_cast<size_t>(t.GROUPS));
  }
  t.REFILE_STOPS.assign(static_cast<size_t>(t.GROUPS), RefileStop{});
  t.FIRST_CELL.assign(static_cast<size_t>(t.GROUPS) + 1, 1);
  t.FIRST_MOLECULE.assign(static_cast<size_t>(t.GROUPS) + 1, 1);
  t.GROUP_OF_CELL.clear();  // partitioned at the first step
}

void split_cells(const EngineLevel& s, const std::vector<float>& weight, const std::vector<double>& bounds,
                 std::vector<int32_t>& first_cell, std::vector<int32_t>& first_molecule) {
  const EngineState& e = s.eng;
  const int32_t ncell = s.geom.CELL_COUNT;
  const int32_t runs = static_cast<int32_t>(bounds.size()) - 1;
  double total = 0;
  for (int32_t c = 1; c <= ncell; ++c) total += weight[static_cast<size_t>(c)];
  first_cell.resize(static_cast<size_t>(runs) + 1);
  first_molecule.resize(static_cast<size_t>(runs) + 1);
  double before = 0;
  int32_t molecules = 0, c = 1;
  for (int32_t j = 0; j < runs; ++j) {
    const double share = total * bounds[static_cast<size_t>(j)];
    for (; c <= ncell && before < share; ++c) {
      before += weight[static_cast<size_t>(c)];
      molecules += e.CELL_SLOTS(CS_COUNT, c);
    }
    first_cell[static_cast<size_t>(j)] = c;
    first_molecule[static_cast<size_t>(j)] = molecules + 1;
  }
  for (; c <= ncell; ++c) molecules += e.CELL_SLOTS(CS_COUNT, c);
  first_cell[static_cast<size_t>(runs)] = ncell + 1;
  first_molecule[static_cast<size_t>(runs)] = molecules + 1;
}

void split_by_molecules(EngineLevel& s, int32_t runs, std::vector<int32_t>& first_cell,
                        std::vector<int32_t>& first_molecule) {
  std::vector<float>& w = s.team.CELL_WEIGHT;
  w.resize(static_cast<size_t>(s.geom.CELL_COUNT) + 1);
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) w[static_cast<size_t>(c)] = static_cast<float>(s.eng.CELL_SLOTS(CS_COUNT, c));
  std::vector<double> bounds(static_cast<size_t>(runs) + 1);
  for (int32_t j = 0; j <= runs; ++j) bounds[static_cast<size_t>(j)] = static_cast<double>(j) / runs;
  split_cells(s, w, bounds, first_cell, first_molecule);
}

namespace {

// The chance that a cell, and each of its molecules, is due in a step: they move and
// collide at intervals of twice the cell's half interval.
float due_chance(const EngineLevel& s, int32_t c) {
  const float interval = 2.0f * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c);
  return interval > s.clock.DTM ? s.clock.DTM / interval : 1.0f;
}

// The costs of a step's work, in units of a pair selection with its collision, if any
// (fitted by least squares to the time each group of the default example took in the
// moves and in the collisions over 285 partitions of a run with two threads: 20 ns a
// cell, 3.4 ns a molecule listed, 18 ns a due molecule's move and its entry in the
// sub-cell index, 62 ns more in a cell along a surface, 235 ns a pair selection; the
// collisions counted in the sample add nothing to the fit): the visit of a cell, the
// listing of a slot, a due molecule, the same along a surface.
constexpr float CELL_VISIT = 0.08f, SLOT_LISTING = 0.015f, DUE_MOLECULE = 0.08f, ALONG_SURFACE = 0.35f;

// The work each cell from `first` to `last` brings to a step, into `w`: its visit, the
// listing of its molecules, the moves and sub-cell entries of those due, and its pair
// selections. The cells from `surface` on lie along a surface: a move there meets a
// surface, or the cell's edge, or must search the cut cells, far more often.
void weigh_cells(const EngineLevel& s, int32_t first, int32_t last, int32_t surface, std::vector<float>& w) {
  for (int32_t c = first; c <= last; ++c) {
    const float n = static_cast<float>(s.eng.CELL_SLOTS(CS_COUNT, c));
    const float due = due_chance(s, c);
    const float pairs = n < 2.0f ? 0.0f : pair_selections(s, c, 2.0f * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c));
    const float per_molecule = c < surface ? DUE_MOLECULE : ALONG_SURFACE;
    w[static_cast<size_t>(c)] = CELL_VISIT + n * (SLOT_LISTING + due * per_molecule) + due * pairs;
  }
}

// The first active cell along a surface: the cells of the grid come first, then those of
// the layers along the surfaces' elements; CELL_COUNT + 1 when there are none.
int32_t first_cell_along_surface(const EngineLevel& s) {
  const GeometryState& g = s.geom;
  for (int32_t n = g.GRID_CELL_COUNT + 1; n <= g.CELL_NUMBER_COUNT; ++n)
    if (g.ICELL(2, n) > 0) return g.ICELL(2, n);
  return g.CELL_COUNT + 1;
}

}  // namespace

void partition_cells(EngineLevel& s) {
  Team& t = s.team;
  const int32_t ncell = s.geom.CELL_COUNT;
  std::vector<float>& w = t.CELL_WEIGHT;
  w.resize(static_cast<size_t>(ncell) + 1);
  // The cells weighed in runs side by side on the team's threads. One split serves the
  // moves and the collisions, so that the thread that moves a run of cells' molecules
  // also collides them, while they are still in its core's caches.
  const int32_t runs = t.THREADS, surface = first_cell_along_surface(s);
  t.pool->run(runs, [&](int32_t k) {
    weigh_cells(s, 1 + static_cast<int32_t>(int64_t{ncell} * k / runs), static_cast<int32_t>(int64_t{ncell} * (k + 1) / runs),
                surface, w);
  });
  // The store is in cell order after a renumbering: a group's molecules are a range of
  // slots, and the molecules added since fall to the last range.
  split_cells(s, w, t.pool->part_bounds(t.GROUPS), t.FIRST_CELL, t.FIRST_MOLECULE);
  t.GROUP_OF_CELL.resize(static_cast<size_t>(ncell) + 1);
  for (int32_t g = 0; g < t.GROUPS; ++g)
    for (int32_t c = t.FIRST_CELL[g]; c < t.FIRST_CELL[g + 1]; ++c) t.GROUP_OF_CELL[static_cast<size_t>(c)] = g;
  t.PARTITION_MOLECULES = s.count.MOLECULE_COUNT;
}

namespace {

// Whether the step's partition is to be made anew before the moves: it is made after
// every renumbering, and also when the cells have changed or the molecule count has
// drifted by more than an eighth since (before the first sample, or between rare ones).
bool partition_stale(const EngineLevel& s) {
  const Team& t = s.team;
  if (t.GROUP_OF_CELL.size() != static_cast<size_t>(s.geom.CELL_COUNT) + 1) return true;
  const int32_t drift = s.count.MOLECULE_COUNT - t.PARTITION_MOLECULES;
  return 8 * static_cast<int64_t>(drift < 0 ? -drift : drift) > t.PARTITION_MOLECULES;
}

}  // namespace

void move_in_groups(EngineLevel& s) {
  std::vector<FarMoves>& ranges = s.team.ranges;
  for (FarMoves& r : ranges) {
    r.moves = 0;
    for (std::vector<CellChange>& l : r.leaving) l.clear();
    for (std::vector<CellChange>& l : r.entering) l.clear();
    r.other.clear();
    r.reweighted.clear();
    if (s.sw.AXISYMMETRIC == 1 && s.sw.RADIAL_WEIGHTING == 1) seed_stream(s, r.rf);
  }
  if (partition_stale(s)) partition_cells(s);
  run_slot_ranges(s, [&](int32_t r, int32_t first, int32_t last) {
    move_far_in_range(s, first, last, r, ranges[static_cast<size_t>(r)]);
  });
  refile_in_groups(s, ranges);
  finish_moves(s, ranges, s.team.emptied);
}

void collide_in_groups(EngineLevel& s) {
  if (s.gas.REACTION_COUNT > 0) {
    COLLIDE_MOLECULES(s);
    return;
  }
  for (GroupWork& g : s.team.groups) seed_stream(s, g.rf);
  const int32_t nsp = s.gas.SPECIES_COUNT;
  for (GroupWork& g : s.team.groups) clear_group(g, nsp);
  run_groups(s, [&](int32_t g, int32_t first, int32_t last) {
    GroupWork& gw = s.team.groups[static_cast<size_t>(g)];
    CollisionWorker w{gw.rf, gw.IPS, gw.ISCH, gw.SUBCELL_RC, gw.collisions, gw.pair_collisions};
    collide_cells(s, w, first, last);
  });
  EngineState& e = s.eng;
  for (const GroupWork& g : s.team.groups) {
    s.count.TOTAL_COLLISIONS += g.collisions;
    if (nsp > 1)
      for (int32_t q = 1; q <= nsp; ++q)
        for (int32_t p = 1; p <= nsp; ++p) e.PAIR_COLLISIONS(p, q) += g.pair_collisions(p, q);
  }
}

void sample_in_groups(EngineLevel& s) {
  CHECK_CELL_INDEX(s);
  const std::vector<EngineState::RenumberPart>& parts = s.eng.RENUMBER_PARTS;
  s.team.pool->run(static_cast<int32_t>(parts.size()), [&](int32_t k) {
    const EngineState::RenumberPart& p = parts[static_cast<size_t>(k)];
    sample_molecules(s, static_cast<int32_t>(p.begin) + 1, static_cast<int32_t>(p.end));
    sum_cell_samples(s, p.first, p.last);
  });
  close_sample(s);
  partition_cells(s);  // with the store in cell order
}

}  // namespace kolv
