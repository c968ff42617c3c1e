#pragma once
// The results' record: the flowfield and surface property tables, rebuilt at every
// output from the sample and read by the result files, every display, the force panel,
// the point query and the streamlines, and what the writers keep between outputs.
#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "engine/engine_state.h"
#include "results/display_state.h"
#include "core/background_task.h"

namespace kolv {

// Rows of VAR, per cell; row V_SPECIES_PERCENT + L is the percentage of species L.
constexpr int32_t V_SAMPLED = 0;
constexpr int32_t V_X = 1, V_Y = 2;  // centroid
constexpr int32_t V_NUMBER_DENSITY = 3, V_DENSITY = 4;
constexpr int32_t V_U = 5, V_V = 6;
constexpr int32_t V_PRESSURE = 7;
constexpr int32_t V_T_TRANSLATIONAL = 8, V_T_ROTATIONAL = 9, V_T_VIBRATIONAL = 10, V_T_OVERALL = 11;
constexpr int32_t V_MACH = 12;
constexpr int32_t V_MOLECULES_PER_CELL = 13;
constexpr int32_t V_MEAN_COLLISION_TIME = 14;
constexpr float NO_COLLISION_TIME = 1.0e10f;  // the mean collision time of a cell without sampled collisions
constexpr int32_t V_MEAN_FREE_PATH = 15;
constexpr int32_t V_SEPARATION_RATIO = 16;  // mean collision separation / mean free path
constexpr int32_t V_SPEED = 17;
constexpr int32_t V_FLOW_ANGLE = 18;        // degrees
constexpr int32_t V_SPECIES_PERCENT = 18;

// Rows of VARS, per surface element; row VS_SPECIES_PERCENT + L is the percentage of
// species L among the striking molecules.
constexpr int32_t VS_SAMPLED = 0;
constexpr int32_t VS_DISTANCE = 1;
constexpr int32_t VS_NUMBER_FLUX = 2;
constexpr int32_t VS_PRESSURE = 3;
constexpr int32_t VS_SHEAR_IN_PLANE = 4, VS_SHEAR_OUT_OF_PLANE = 5;
constexpr int32_t VS_INCIDENT_ENERGY_FLUX = 6, VS_REFLECTED_ENERGY_FLUX = 7, VS_NET_HEAT_FLUX = 8;
constexpr int32_t VS_SURFACE_TEMPERATURE = 9;
constexpr int32_t VS_SPECIES_PERCENT = 9;

// The point lattice of the flowfield's VTK image over the working section, with the
// active cell that FIND_CELL finds at each point (0 where there is no flow: inside a
// body, or in no cell). Built at the first VTK output of an execution; the geometry
// does not change during a run.
struct FlowLattice {
  int32_t nx = 0, ny = 0;          // points across and up
  float x0 = 0, y0 = 0, dx = 0, dy = 0;
  std::vector<int32_t> cell;       // point (i, j) at i + nx j
};

struct ResultsState {
  // (0..18+SPECIES_COUNT, CELL_COUNT): 0 molecules sampled, 1-2 centroid, 3 number
  // density, 4 density, 5-6 u, v, 7 pressure, 8-11 translational, rotational,
  // vibrational and overall temperature, 12 Mach number, 13 molecules per cell,
  // 14 mean collision time, 15 mean free path, 16 separation / mean free path,
  // 17 flow speed, 18 flow angle (degrees), 18+L percent of species L.
  Array2<float> VAR{{0, 0}, {0, 1}};
  // (0..9+SPECIES_COUNT, SURFACE_COUNT, largest element count of a surface):
  // 0 molecules sampled, 1 distance along the surface, 2 number flux, 3 pressure,
  // 4-5 in-plane and out-of-plane shear stress, 6-7 incident and reflected energy
  // flux, 8 net heat flux, 9 surface temperature, 9+L percent of species L.
  Array3<float> VARS{{0, 0, 0}, {0, 1, 1}};

  int32_t OUTPUT_SAMPLE_COUNT = 0;    // samples in the result of the latest output (not saved)
  // The text of the result file being built; its storage is kept from one output to
  // the next (fresh megabytes at every output would each be paged in anew).
  std::string TECPLOT_TEXT;
  FlowLattice VTK_LATTICE;
  BackgroundTask RESULT_WRITES;   // the result files of the latest output on their way to the disk (not saved)
  BackgroundTask RESTART_COMMIT;  // the latest restart set on its way to the disk (not saved)
};

// What the results read and write: the records of the simulation below, the property
// tables and files, and the display choices that are kept with the run in its restart
// files. The user interface shows and steers the run through this record.
struct ResultsLevel : EngineLevel {
  ResultsState res;
  DisplayState display;
};

}  // namespace kolv
