#pragma once
// The whole simulation state of the one case of an execution. Routines are free
// functions taking the state by reference; each subsystem keeps its containers in its
// own sub-record, declared next to the routines that fill it.
#include <cstdint>

#include "core/array.h"
#include "core/display_state.h"
#include "core/engine_state.h"
#include "core/gas_state.h"
#include "core/geometry_state.h"
#include "core/random.h"
#include "core/reporter.h"
#include "core/results_state.h"

namespace kolv {

// Physical constants as the program stores them (single precision).
namespace phys {
constexpr float BOLTZ = 1.3806E-23f;         // J/K
constexpr float BOLTZ2 = 2.7612E-23f;        // 2k
constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 2.0f * PI;
constexpr float GAMMA_K_AIR = 1.93242E-23f;  // ratio of specific heats times k
constexpr float MASS_AIR = 4.81E-26f;        // mean molecular mass of air, kg
constexpr float DIAM_NOMINAL = 4.0E-10f;     // nominal molecular diameter, m
}  // namespace phys

// The five program options kept in KOLV.CFG.
struct Options {
  int32_t UNIT_SYSTEM = 1;  // 1 SI, 2 US engineering units
  float OXYGEN_PERCENT = 20.0f;
  float NITROGEN_PERCENT = 80.0f;
  float ATOMIC_OXYGEN_PERCENT = 0.0f;
  int32_t CELL_HEIGHT_REDUCTION = 1;  // 1..20
};

// Switches selecting the kind of flow and of sampling.
struct Switches {
  int32_t GUI_MODE = 1;  // 1 dialogs and displays, 0 text prompts
  int32_t AXISYMMETRIC = 0;
  int32_t RADIAL_WEIGHTING = 0;
  int32_t STEADY_SAMPLING = 1;
  int32_t DISTURBANCE_BOUNDARY = 0;
  int32_t SIDE_TYPE[5] = {0, 0, 0, 0, 0};  // 1..4: min x, max x, min y, max y
  int32_t RUN_TYPE = 5;                    // not saved
};

// Case parameters from the case data.
struct CaseParams {
  float XMIN = 0, XMAX = 0, YMIN = 0, YMAX = 0;
  int32_t X_DIVISIONS = 0, Y_DIVISIONS = 0;
  float WEIGHTING_RADIUS = 0;
  float DISTURBANCE_Y = 0, DISTURBANCE_X = 0;  // not saved
  float STREAM_DENSITY = 0, STREAM_TEMPERATURE = 0, STREAM_U = 0, STREAM_V = 0;
  float FNUM = 0;
  float REFERENCE_TIME = 0;
  float OUTPUT_INTERVAL = 0;  // reference times
  float AVERAGING_FRACTION = 1;
  int32_t SAMPLES_PER_OUTPUT = 0;
  int32_t STEADY_AFTER_OUTPUTS = 0;
  int32_t MOVES_PER_COLLISION_TIME = 0;
  int32_t MNM = 0;
  int32_t MAX_MOLECULES = 0;
  int32_t SURFACE_COUNT = 0;
  // Derived stream values, set at flow initialisation.
  float STREAM_MASS_DENSITY = 0, STREAM_PRESSURE = 0, STREAM_SPEED = 0, STREAM_MACH = 0;
  float VMP = 0, VMP_MAX = 0;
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
  Array1<double> REACTION_TALLY;  // per reaction, in the current sample
};

struct State {
  Options opt;
  Switches sw;
  CaseParams cas;
  Clocks clock;
  Counters count;
  GasState gas;
  GeometryState geom;
  EngineState eng;
  ResultsState res;
  DisplayState display;
  RandomFraction rf;  // the one generator every routine draws from
  // Where the set-up reports to; the user interface sets its own.
  Reporter* report = &silent_reporter();
};

// The weight of a molecule at radius y in a radially weighted flow: y / WEIGHTING_RADIUS,
// at least 1. A simulated molecule there stands for that many times FNUM real ones.
inline float radial_weight(const CaseParams& c, float y) {
  const float w = y / c.WEIGHTING_RADIUS;
  return w > 1.0f ? w : 1.0f;
}

}  // namespace kolv
