#pragma once
// Surfaces, elements, cells and boundary polygons.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct GeometryState {
  // Surface input, allocated and filled by the case data reader.
  int32_t MAX_SURFACE_POINTS = 0;
  int32_t MAX_CELL_LAYERS = 0;
  Array1<int32_t> SURF_POINT_COUNT;   // (SURFACE_COUNT)
  Array1<float> SURF_TEMP;            // (SURFACE_COUNT) >0 diffuse at T, -1 specular, -2 adiabatic
  Array2<float> SURF_VEL;             // (2, SURFACE_COUNT)
  Array1<float> SURF_DEPTH;           // (SURFACE_COUNT)
  Array1<int32_t> SURF_LAYERS;        // (SURFACE_COUNT)
  Array1<int32_t> SURF_OUTER_RATIO;   // (SURFACE_COUNT)
  Array2<float> XSI, YSI;             // (MAX_SURFACE_POINTS, SURFACE_COUNT)
  Array2<int32_t> LAYER_WEIGHT;       // (MAX_CELL_LAYERS, SURFACE_COUNT)
  // Allocated by the reader, filled by the surface geometry.
  Array2<int32_t> SURF_POINT_OFFSET;  // (2, SURFACE_COUNT): point offset, closed flag
  Array2<int32_t> SURF_ELEMENT_COUNT; // (2, SURFACE_COUNT): element count, element offset
  // Allocated by the reader, filled by the cell structure.
  Array2<int32_t> NDISP;              // (4, max(X_DIVISIONS, Y_DIVISIONS))
  Array2<int32_t> LAYER_TABLE;        // (1000, SURFACE_COUNT)
};

}  // namespace kolv
