#pragma once
// Surfaces, elements, cells and boundary polygons.
#include <cstdint>

#include "case/case_state.h"
#include "core/array.h"
#include "geometry/grid_lists.h"

namespace kolv {

// Rows of EL_DATA, per surface element.
constexpr int32_t ED_A = 1, ED_B = 2, ED_C = 3;  // line coefficients a x + b y + c
constexpr int32_t ED_LENGTH = 4;
constexpr int32_t ED_NX = 5, ED_NY = 6;          // unit normal into the flow
constexpr int32_t ED_AREA = 7;                   // length, or 2 pi r times it in axially symmetric flow
constexpr int32_t ED_DISTANCE = 8;               // along the surface to the element's middle
constexpr int32_t ED_TEMPERATURE = 9;

// Rows of EL_PTS, per surface element.
constexpr int32_t EP_FIRST = 1, EP_SECOND = 2;  // its points
constexpr int32_t EP_ORIENTATION = 3;          // EP_ALONG_X or EP_ALONG_Y
constexpr int32_t EP_ALONG_X = 1;              // it rises no more than it runs: located by x
constexpr int32_t EP_ALONG_Y = 2;              // located by y

// Rows of IGRP, per grid cell.
constexpr int32_t IG_GROUPS = 1;      // groups of cells in it
constexpr int32_t IG_OFFSET = 2;      // entries of INDIV before its groups
constexpr int32_t IG_LEVEL = 3;       // level code
// The offset of a grid cell wholly before the flow disturbance boundary.
constexpr int32_t IG_BEFORE_DISTURBANCE = -1;
// Level codes: -n for cut cell n, LEVEL_BURIED for a grid cell within a body, the level
// 1, 2, ... of a grid cell in the flow (its distance in grid cells from the surfaces), and
// LEVEL_NO_SURFACES throughout a flow without surfaces. While the levels are set,
// LEVEL_CUT marks the cut cells and LEVEL_UNSET the cells that no level has reached.
constexpr int32_t LEVEL_BURIED = 0, LEVEL_NO_SURFACES = 100;
constexpr int32_t LEVEL_CUT = 0, LEVEL_UNSET = -1;

// Rows of RCELL, per active cell.
constexpr int32_t RC_VOLUME = 1;
constexpr int32_t RC_CENTROID_X = 2, RC_CENTROID_Y = 3;
constexpr int32_t RC_X_LOW = 4, RC_X_HIGH = 5, RC_Y_LOW = 6, RC_Y_HIGH = 7;  // bounding box
constexpr int32_t RC_FILL_FRACTION = 8;    // area / bounding-box area
constexpr int32_t RC_ROWS = 8;

// The wall model of a surface. The case data give it as the surface's temperature code
struct GeometryState {
  // Filled by the surface geometry.
  Array1<WallModel> SURF_WALL_MODEL;  // (SURFACE_COUNT) decoded from SURF_TEMP; derived, not saved
  Array2<int32_t> SURF_POINT_OFFSET;  // (2, SURFACE_COUNT): point offset, closed flag
  Array2<int32_t> SURF_ELEMENT_COUNT; // (2, SURFACE_COUNT): element count, element offset
  // Filled by the cell structure.
  Array2<int32_t> NDISP;              // (4, max(X_DIVISIONS, Y_DIVISIONS))
  Array2<int32_t> LAYER_TABLE;        // (1000, SURFACE_COUNT)

  // ---- grid quantities, set at the start of the surface geometry
  float FLOW_WIDTH = 0, FLOW_HEIGHT = 0;
  float CELL_WIDTH_X = 0, CELL_WIDTH_Y = 0;
  int32_t GRID_CELL_COUNT = 0;
  float GEOMETRY_TOLERANCE = 0;
  float FAN_ANGLE = 0;                // pi / 9
  static constexpr int32_t MAX_FAN_DIVISIONS = 9;

  // ---- surface points and elements
  int32_t POINT_COUNT = 0, ELEMENT_COUNT = 0;
  Array1<float> PT_X, PT_Y;           // (POINT_COUNT)
  Array1<int32_t> PT_SURF;            // (POINT_COUNT) the surface of each point
  Array2<int32_t> EL_PTS;             // (3, ELEMENT_COUNT): first point, second point, orientation class
  Array2<float> EL_DATA;              // (9, ELEMENT_COUNT): a, b, c, length, nx, ny, area, distance, temperature
  Array2<float> EL_SIDE1, EL_SIDE2;   // (3, ELEMENT_COUNT): start and end side lines of the strip
  // Vertex groups: the wedges of the surface region at convex corners.
  int32_t VERTEX_GROUP_COUNT = 0;
  Array1<int32_t> VG_PT;              // (VERTEX_GROUP_COUNT) corner point
  Array2<float> VG_SIDE1, VG_SIDE2;   // (3, VERTEX_GROUP_COUNT)
  // Stream entry segments, walked clockwise round the working section.
  int32_t ENTRY_SEGMENT_COUNT = 0;
  Array2<float> ENTR;                 // (5, ENTRY_SEGMENT_COUNT): x1, y1, x2, y2, extent
  Array1<int32_t> ENTR_SIDE;          // (ENTRY_SEGMENT_COUNT) 1 min x, 2 max x, 3 min y, 4 max y

  // ---- cells
  Array3<int32_t> IGRP;               // (3, X_DIVISIONS, Y_DIVISIONS): group count, INDIV offset, level code
  int32_t MAX_LEVEL = 0, MAX_GROUP_LEVEL = 0;
  int32_t CUT_CELL_COUNT = 0;
  Array2<int32_t> CUT_INDEX;          // (2, CUT_CELL_COUNT): element count, ISFE offset
  Array1<int32_t> ISFE;               // elements of the cut cells, one list after the other
  int32_t ELEMENT_LIST_ROOM = 0;      // room of the element lists of the grid cells
  GridLists IASS;                     // element lists of the grid cells, only during the set-up
  Array1<int32_t> ICHECK;             // (4 ELEMENT_LIST_ROOM) work list of the molecule moves
  int32_t GROUP_COUNT = 0;            // ELEMENT_COUNT + VERTEX_GROUP_COUNT
  Array1<int32_t> INDIV;              // groups of the grid cells, one list after the other
  Array1<int32_t> IPC;                // (GROUP_COUNT) cell numbers before each group's cells
  int32_t CELL_NUMBER_COUNT = 0;
  Array2<int32_t> ICELL;              // (2, CELL_NUMBER_COUNT): group (0 grid cell), active cell (0 none)
  int32_t CELL_COUNT = 0;             // active cells
  Array2<float> RCELL;                // (RC_ROWS, CELL_COUNT)
  // Per active cell that is a grid cell far from every surface: the floats x and y that
  // the grid index rule puts in that grid cell, FAR_BOX(1) <= x < FAR_BOX(2) and
  // FAR_BOX(3) <= y < FAR_BOX(4); an empty box for the other cells. Derived, not saved.
  Array2<float> FAR_BOX;              // (4, CELL_COUNT)
  // Per such cell: the active cell of the grid cell di, dj away (-1..1) at 5 + di + 3 dj,
  // when a molecule may cross into it without meeting a surface or leaving the flow: that
  // grid cell and, across a corner, both grid cells beside the diagonal are far from every
  // surface and downstream of the flow disturbance boundary. 0 for the others; the cell
  // itself at 5. Derived, not saved.
  Array2<int32_t> FAR_NEIGHBOUR;      // (9, CELL_COUNT)
  // Offsets of the eight neighbours and of the sixteen cells two steps away.
  Array1<int32_t> NEIGHBOUR_DI, NEIGHBOUR_DJ;  // (8)
  Array1<int32_t> RING_DI, RING_DJ;            // (16)

  // ---- boundary polygons of the flowfield output
  int32_t POLYGON_COUNT = 0, BOUNDARY_POINT_COUNT = 0;
  Array2<int32_t> POLYGON_TABLE;      // (2, POLYGON_COUNT): points, points in earlier polygons
  Array2<float> PBPT;                 // (2, BOUNDARY_POINT_COUNT): x, y
  Array2<int32_t> NBPT;               // (2, BOUNDARY_POINT_COUNT): active cells on the two sides
};

// What the geometry reads and writes: the case layer's record and its own.
struct GeometryLevel : CaseLevel {
  GeometryState geom;
};

}  // namespace kolv
