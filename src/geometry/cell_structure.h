#pragma once
// The cells: the rectangular grid, the layer cells of every surface element and vertex
// group, the levels of the grid cells, the element lists of the cut cells, the volumes,
// centroids and limits of the active cells and the neighbour tables.
#include "geometry/geometry_state.h"

namespace kolv {

// Element lists and level codes of the grid cells (after SET_SURFACE_GEOMETRY).
void SET_GROUPS_AND_LEVELS(GeometryLevel& s);

// Everything else of the cells; draws the cell structure and builds the boundary points.
void SET_CELL_STRUCTURE(GeometryLevel& s);

// The whole geometry of a case read from its case data: SET_SURFACE_GEOMETRY,
// SET_GROUPS_AND_LEVELS and SET_CELL_STRUCTURE.
void set_up_geometry(GeometryLevel& s);

// Draws a random colour for every cell number and reports the cell structure with them.
void SHOW_CELL_STRUCTURE(GeometryLevel& s);

}  // namespace kolv
