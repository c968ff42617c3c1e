#pragma once
// Molecule store, pair data, sub-cells and sample sums.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/random.h"
#include "geometry/geometry_state.h"

namespace kolv {

// Rows of MOL_IDX, per molecule. The slot is negative while the molecule is marked for
// removal, the cell negative while a molecule created in the step is not yet listed.
constexpr int32_t MI_SLOT = 1;     // its slot in CELL_XREF
constexpr int32_t MI_CELL = 2;     // its active cell
constexpr int32_t MI_SPECIES = 3;  // its species, only with several species

// Rows of MOL_VEL, per molecule.
constexpr int32_t MV_U = 1, MV_V = 2, MV_W = 3;  // velocity components
constexpr int32_t MV_ROTATION = 4;               // rotational energy, only when a species rotates

// Rows of CELL_COLLIDE, the collision bookkeeping of each active cell.
constexpr int32_t CC_TIME = 1;           // time up to which the cell has been collided
constexpr int32_t CC_HALF_INTERVAL = 2;  // half the cell's time interval
constexpr int32_t CC_MAX_SIGMA_CR = 3;   // largest cross-section times relative speed met
constexpr int32_t CC_REMAINDER = 4;      // fraction of a candidate pair carried over
constexpr int32_t CC_ROWS = 4;

// Rows of CELL_SLOTS, per active cell.
constexpr int32_t CS_OFFSET = 1;     // slots of CELL_XREF before the cell's block
constexpr int32_t CS_COUNT = 2;      // molecules in the cell
constexpr int32_t CS_ALLOTMENT = 3;  // slots of the block

// Rows of PAIR_DATA, per ordered species pair.
constexpr int32_t PD_REDUCED_MASS = 1;
constexpr int32_t PD_CROSS_SECTION = 2;       // pi (d_p + d_q)^2 / 4
constexpr int32_t PD_OMEGA = 3;               // mean viscosity-temperature exponent
constexpr int32_t PD_DIAMETER = 4;            // mean reference diameter
constexpr int32_t PD_TREF = 5;                // mean reference temperature
constexpr int32_t PD_INV_GAMMA = 6;           // 1 / Gamma(2.5 - omega)
constexpr int32_t PD_ROTATION_PROBABILITY = 7;  // 2 / (Zrot_p + Zrot_q)

// The constants of one species pair, a column of PAIR_DATA, read by row.
struct PairConstants {
  const float* column;
  float operator[](int32_t row) const { return column[row - 1]; }
};

// Rows of CELL_SAMPLE, per cell and species: sums over the molecules at the samples,
// weighted but for the count.
constexpr int32_t SM_COUNT = 0;                        // molecules
constexpr int32_t SM_WEIGHT = 1;                       // their weights
constexpr int32_t SM_U = 2, SM_V = 3, SM_W = 4;        // velocity components
constexpr int32_t SM_UU = 5, SM_VV = 6, SM_WW = 7;     // their squares
constexpr int32_t SM_ROTATION = 8;                     // rotational energy
constexpr int32_t SM_VIBRATION = 8;                    // plus the mode 1..: its vibrational energy
constexpr int32_t SM_ROWS = 9;                         // rows but the vibrational ones

// Rows of SURF_SAMPLE, per element and species: sums over the molecules striking it.
constexpr int32_t SS_STRIKES = 0;             // molecules
constexpr int32_t SS_WEIGHT = 1;              // their weights
constexpr int32_t SS_NORMAL_MOMENTUM = 2;     // momentum into the wall, brought and taken away
constexpr int32_t SS_TANGENT_MOMENTUM = 3;    // along (ny, -nx), in the wall's frame
constexpr int32_t SS_THIRD_MOMENTUM = 4;      // out of plane or circumferential, likewise
constexpr int32_t SS_INCIDENT_ENERGY = 5;     // brought, in the wall's frame
constexpr int32_t SS_REFLECTED_ENERGY = 6;    // taken away, negative
constexpr int32_t SS_ROWS = 7;

// Rows of SURF_TEMP_SAMPLE, per element: the energy balance of an adiabatic wall.
constexpr int32_t TS_DEGREES = 1;  // degrees of freedom brought, weighted
constexpr int32_t TS_ENERGY = 2;   // energy brought, weighted

// Rows of SURF_FORCE_SAMPLE, per surface: momentum given to it.
constexpr int32_t FS_X = 1, FS_Y = 2;  // along x and y
constexpr int32_t FS_MOMENT = 3;       // its moment about the origin, in plane flow

constexpr int32_t VIB_BOUND_BINS = 256;
constexpr float VIB_BOUND_LOWEST = 1.0e-24f;

struct EngineState {
  // ---- molecule store: parallel arrays over slots 1..MNM
  int32_t MOL_VEL_COUNT = 3;  // 3, or 4 when a species rotates (entry 4 rotational energy)
  int32_t MOL_IDX_COUNT = 2;  // 2, or 3 with several species (entry 3 species)
  int32_t XREF_SIZE = 0;      // length of CELL_XREF: INT(6.0 MNM)
  Array2<float> MOL_POS;      // (2, MNM): x, y (y the radius in axially symmetric flow)
  Array2<float> MOL_VEL;      // (MOL_VEL_COUNT, MNM): u, v, w, rotational energy
  Array1<float> MOL_TIME;     // (MNM): the molecule's own time
  Array2<int32_t> MOL_IDX;    // (MOL_IDX_COUNT, MNM): slot in CELL_XREF, cell, species
  Array2<int8_t> MOL_VIB;     // (MAX_VIB_MODES, MNM): vibrational levels 0..127

  // ---- cell index: the molecules of each active cell in one block of CELL_XREF
  Array1<int32_t> CELL_XREF;  // (XREF_SIZE): molecule number held in each slot
  Array2<int32_t> CELL_SLOTS; // (3, CELL_COUNT): block offset, count, allotment
  Array2<float> CELL_COLLIDE;  // (CC_ROWS, CELL_COUNT)

  // ---- delay buffer of radial weighting with steady sampling
  int32_t DELAY_CAPACITY = 0;
  int32_t DELAY_COUNT = 0;
  Array2<float> DELAY_POS;
  Array2<float> DELAY_VEL;
  Array1<float> DELAY_TIME;
  Array2<int32_t> DELAY_IDX;
  Array2<int8_t> DELAY_VIB;

  // ---- stream quantities and pair constants derived at zero time
  Array1<float> VMP;               // (SPECIES_COUNT): most probable speed in the stream
  Array3<float> PAIR_DATA;         // (7, sp, sp)
  Array2<double> PAIR_COLLISIONS;  // (sp, sp)
  // The pair (1, 1) as single values for a one-species gas.
  float SP_REDUCED_MASS = 0, SP_CROSS_SECTION = 0, SP_GAMMA_INV = 0, SP_ROT_PROB = 0;
  float STREAM_MFP = 0, STREAM_MCT = 0;
  Array3<float> ENTRY_RATE;        // (2, sp, entry segment): per interval, carried fraction
  Array3<float> SIDE_SPEED_RATIO;  // (3, sp, side 1..4)

  // ---- per species, mode and partner species: an upper bound of the vibrational exchange
  // probability 1 / Zv over each of VIB_BOUND_BINS bins of the collision energy (eight
  // bins per octave from VIB_BOUND_LOWEST joules); derived, not saved
  Array3<float> VIB_BOUND;  // (VIB_BOUND_BINS, MAX_VIB_MODES, species + SPECIES_COUNT (partner - 1))

  // ---- the renumbering in cell order (storage only grows): the former number of each
  // molecule in the new order, and the fields of one molecule array in that order
  std::vector<int32_t> RENUMBER_ORDER;
  std::vector<unsigned char> RENUMBER_SCRATCH;
  // its parts, one per thread of the team: cells first..last, whose molecules take the
  // places begin..end - 1 of the new order; `own` when each lies in the cell listing it
  struct RenumberPart {
    int32_t first, last;
    size_t begin, end;
    bool own;
  };
  std::vector<RenumberPart> RENUMBER_PARTS;

  // ---- sub-cell index of the cell being collided (storage only grows)
  Array2<int32_t> IPS;         // (3, slots): sorted slot, sub-cell, molecule
  Array2<int32_t> ISCH;        // (2, sub-cells): run offset, count
  Array2<int32_t> SUBCELL_RC;  // (2, sub-cells): row, column; sub-cell (row - 1) NS + column

  // ---- sample sums (cleared together by RESET_SAMPLE)
  Array3<double> CELL_SAMPLE{{0, 0, 0}, {0, 1, 1}};  // (0..SM_VIBRATION+MAX_VIB_MODES, cell, sp)
  // (CELL_COUNT): the sum over the species of CELL_SAMPLE(SM_WEIGHT, c, sp), in species order,
  // renewed by every change of the sums (the collisions read it for every cell they
  // collide, where the species' entries lie far apart).
  Array1<double> CELL_SAMPLED;
  Array1<double> CELL_COLLISIONS;  // (CELL_COUNT)
  Array1<double> CELL_SEPARATION;  // (CELL_COUNT)
  Array3<double> SURF_SAMPLE{{0, 0, 0}, {0, 1, 1}};  // (0..SS_ROWS-1, element, sp)
  Array2<double> SURF_TEMP_SAMPLE; // (2, element): TS_* rows
  Array2<double> SURF_FORCE_SAMPLE;// (3, surface): FS_* rows

  // ---- molecule-number history: a ring of 200 points (time, count)
  Array2<float> HISTORY;  // (2, 200)
  int32_t HISTORY_NEXT = 1;
};

// Clocks and intervals of the time loop (seconds).
struct Clocks {
  float FLOW_TIME = 0;
  float DTM = 0;
  float INITIAL_DTM = 0;
  float TIME_LIMIT = 0;
  float OUTPUT_PERIOD = 0;
  float NEXT_OUTPUT_TIME = 0;
  float NEXT_SAMPLE_TIME = 0;
  float SAMPLE_INTERVAL = 0, SAMPLE_SKIP_TIME = 0;
  float ENTRY_TIME = 0, ENTRY_INTERVAL = 0;
  float STEADY_FLOW_TIME = 0;
};

// Counters of the progressive log.
struct Counters {
  int32_t MOLECULE_COUNT = 0;
  double TOTAL_MOVES = 0;
  double TOTAL_COLLISIONS = 0;
  double TOTAL_SURFACE_HITS = 0;
  double TOTAL_ENTERED = 0;
  double TOTAL_EXITED = 0;
  int32_t ROUNDOFF_REMOVALS = 0;
  float WORST_SEPARATION_RATIO = 0;
  int32_t SAMPLE_COUNT = 0;
  float SAMPLE_START_TIME = 0;
  int32_t SAMPLE_START_COUNT = 0;
  int32_t OUTPUT_COUNT = 0;
  int32_t LAST_OUTPUT_MOLECULES = 0;  // molecule count at the previous output
  // The latest text for the message line of the progressive-log panel (molecule
  // increase, sample reset, a flow log not written); the panel shows it once.
  std::string LOG_MESSAGE;
  Array1<double> REACTION_TALLY;  // per reaction, in the current sample
};

class ThreadPool;

// What the first phase of the threaded moves leaves of a range of slots (moves.h). Each
// range and each group of a parallel step starts on a cache line of its own: the threads
// write their counters and list ends at every move and every collision, and a line shared
// by two threads would be handed from core to core at each of those writes.
struct CellChange {
  int32_t molecule, from, to;  // a molecule that changed cell, the cell listing it still, its new cell
};
struct Reweighting {
  int32_t molecule, copies;  // a molecule that becomes `copies` molecules (0: removed) by its new weight,
                             // or LEFT_FLOW: one that left the flow through a side
};
constexpr int32_t LEFT_FLOW = -1;
// Where a group's adds of the threaded moves met a full block: the range, and the change
// within the range's list (no range: none did).
struct RefileStop {
  size_t range = SIZE_MAX, change = 0;
};
struct alignas(64) FarMoves {
  RandomFraction rf;  // the range's stream in axially symmetric flow, seeded at every step
  double moves = 0;
  // The cell changes by the group of the cell left and of the cell entered, in slot order.
  std::vector<std::vector<CellChange>> leaving, entering;  // (GROUPS)
  std::vector<int32_t> other;       // due molecules left for the general moves, in slot order
  std::vector<Reweighting> reweighted;  // and those that left the flow, in slot order
};

// What one group of a parallel step draws from and tallies apart from the cells it owns
// (see parallel_step.cpp): its random stream, its sub-cell index and its counts.
struct alignas(64) GroupWork {
  RandomFraction rf;
  Array2<int32_t> IPS, ISCH, SUBCELL_RC;  // as the engine's own, for this group's cells
  double collisions = 0;
  Array2<double> pair_collisions;  // (sp, sp)
};

// The groups of cells per thread: split by an estimate of their work in a step, several
// per thread, taken as the threads come free and the last ones small, even out what the
// estimate misses (with four, the two threads of the default example finished the
// moves and the collisions 60 microseconds apart in a step, with eight 30). The
// moves take the same groups, as ranges of slots, so that a thread moves and collides
// the same molecules.
constexpr int32_t GROUPS_PER_THREAD = 8;

// The threads of the time step, and the groups of contiguous active cells they share.
// Not saved: a continued run may use any number.
struct Team {
  int32_t THREADS = 1;
  int32_t GROUPS = 1;                     // GROUPS_PER_THREAD THREADS with several threads
  std::shared_ptr<ThreadPool> pool;       // THREADS members; none for one thread
  std::vector<GroupWork> groups;          // (GROUPS)
  std::vector<FarMoves> ranges;           // (GROUPS with several threads): the first phase of the moves
  std::vector<int32_t> emptied;           // slots filled anew by removals of the changes of weight
  std::vector<RefileStop> REFILE_STOPS;   // (GROUPS)
  // The step's partition (parallel_step.cpp), made after each renumbering:
  std::vector<int32_t> FIRST_CELL;        // (GROUPS + 1): group g holds cells FIRST_CELL[g] .. FIRST_CELL[g + 1] - 1
  std::vector<int32_t> FIRST_MOLECULE;    // (GROUPS + 1): likewise its molecules, in cell order, which are
                                          // range g of the moves while the store is in cell order
  std::vector<int32_t> GROUP_OF_CELL;     // (cells + 1): the group holding each active cell
  int32_t PARTITION_MOLECULES = 0;        // the molecule count it was made for
  // Scratch of the partitions: the weight of each cell, the runs of cells of a split.
  std::vector<float> CELL_WEIGHT;
  std::vector<int32_t> RUN_FIRST_CELL, RUN_FIRST_MOLECULE;
};

// What the engine reads and writes: the records of the layers below and its own.
struct EngineLevel : GeometryLevel {
  Clocks clock;
  Counters count;
  EngineState eng;
  Team team;
};
// Whether the molecules carry a rotational energy, and a species.
inline bool carries_rotation(const EngineState& e) { return e.MOL_VEL_COUNT == MV_ROTATION; }
inline bool carries_species(const EngineState& e) { return e.MOL_IDX_COUNT == MI_SPECIES; }

// The species of molecule m (1 in a one-species gas).
inline int32_t species_of(const EngineState& e, int32_t m) {
  return carries_species(e) ? std::abs(e.MOL_IDX(MI_SPECIES, m)) : 1;
}

}  // namespace kolv
