#pragma once
// Property tables of the output step, rebuilt at every output and read by every
// display, the force panel, the point query and the streamlines, and the little the
// output step keeps from one output to the next.
#include <cstdint>
#include <string>

#include "core/array.h"

namespace kolv {

struct ResultsState {
  // (0..18+SPECIES_COUNT, CELL_COUNT): 0 molecules sampled, 1-2 centroid, 3 number
  // density, 4 density, 5-6 u, v, 7 pressure, 8-11 translational, rotational,
  // vibrational and overall temperature, 12 Mach number, 13 molecules per cell,
  // 14 mean collision time, 15 mean free path, 16 separation / mean free path,
  // 17 flow speed, 18 flow angle (degrees), 18+L percent of species L.
  Array2<float> VAR;
  // (0..9+SPECIES_COUNT, SURFACE_COUNT, largest element count of a surface):
  // 0 molecules sampled, 1 distance along the surface, 2 number flux, 3 pressure,
  // 4-5 in-plane and out-of-plane shear stress, 6-7 incident and reflected energy
  // flux, 8 net heat flux, 9 surface temperature, 9+L percent of species L.
  Array3<float> VARS;

  int32_t LAST_OUTPUT_MOLECULES = 0;  // molecule count at the previous output
  // The latest text for the message line of the progressive-log panel (molecule
  // increase, sample reset); the panel shows it.
  std::string LOG_MESSAGE;
  // The text of the result file being built; its storage is kept from one output to
  // the next (fresh megabytes at every output would each be paged in anew).
  std::string TECPLOT_TEXT;
};

}  // namespace kolv
