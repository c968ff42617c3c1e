#pragma once
// The case layer's record: the program options, the switches and parameters of the case
// and its gas, with the generator every routine draws from and the reporter the set-up
// tells what to show. The layers above extend it with their own records.
#include <cstdint>

#include "case/gas_state.h"
#include "core/array.h"
#include "core/random.h"
#include "core/reporter.h"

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

// The unit systems of data entry and of the displays, coded as in KOLV.CFG and the
// restart files (also the order of the radio buttons that choose them).
enum class Units : int32_t { SI = 1, US = 2, NonDimensional = 3 };
inline int32_t code_of(Units u) { return static_cast<int32_t>(u); }

// The five program options kept in KOLV.CFG.
struct Options {
  Units UNIT_SYSTEM = Units::SI;  // of data entry: SI or US engineering units
  float OXYGEN_PERCENT = 20.0f;
  float NITROGEN_PERCENT = 80.0f;
  float ATOMIC_OXYGEN_PERCENT = 0.0f;
  int32_t CELL_HEIGHT_REDUCTION = 1;  // 1..20
  bool FROM_FILE = false;  // the values are those of KOLV.CFG (false: the standard values)
};

// The sides of the working section, in the order of SIDE_TYPE.
constexpr int32_t SIDE_MIN_X = 1, SIDE_MAX_X = 2, SIDE_MIN_Y = 3, SIDE_MAX_Y = 4;

// What a side of the working section is, coded as in the case data.
enum class SideType : int32_t { Unset = 0, Axis = 1, Symmetry = 2, Stream = 3, Vacuum = 4 };

// Switches selecting the kind of flow and of sampling.
struct Switches {
  int32_t GUI_MODE = 1;  // 1 dialogs and displays, 0 text prompts
  int32_t AXISYMMETRIC = 0;
  int32_t RADIAL_WEIGHTING = 0;
  int32_t STEADY_SAMPLING = 1;
  int32_t DISTURBANCE_BOUNDARY = 0;
  SideType SIDE_TYPE[5] = {};  // by side SIDE_MIN_X .. SIDE_MAX_Y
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

// SURF_TEMP: a positive temperature is a diffuse wall at that temperature, a code below
// -1.5 (-2) a diffuse wall with zero heat transfer, any other (-1) a specular wall. The
// code is decoded once into SURF_WALL_MODEL; the kernels are in engine/wall_models.cpp.
enum class WallModel : int8_t { Diffuse, Specular, Adiabatic };
inline WallModel wall_model_of(float temperature_code) {
  if (temperature_code > 0.0f) return WallModel::Diffuse;
  return temperature_code < -1.5f ? WallModel::Adiabatic : WallModel::Specular;
}

// The surfaces of the model as the case data give them, allocated and filled by the
// case data reader.
struct SurfaceInput {
  int32_t MAX_SURFACE_POINTS = 0;
  int32_t MAX_CELL_LAYERS = 0;
  Array1<int32_t> SURF_POINT_COUNT;   // (SURFACE_COUNT)
  Array1<float> SURF_TEMP;            // (SURFACE_COUNT) the temperature code, see wall_model_of
  Array2<float> SURF_VEL;             // (2, SURFACE_COUNT)
  Array1<float> SURF_DEPTH;           // (SURFACE_COUNT)
  Array1<int32_t> SURF_LAYERS;        // (SURFACE_COUNT)
  Array1<int32_t> SURF_OUTER_RATIO;   // (SURFACE_COUNT)
  Array2<float> XSI, YSI;             // (MAX_SURFACE_POINTS, SURFACE_COUNT)
  Array2<int32_t> LAYER_WEIGHT;       // (MAX_CELL_LAYERS, SURFACE_COUNT)
};

// What the case layer reads and writes.
struct CaseLevel {
  Options opt;
  Switches sw;
  CaseParams cas;
  GasState gas;
  SurfaceInput surf;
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
