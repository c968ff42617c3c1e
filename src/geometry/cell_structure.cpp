/*
 * Divides the flow field into numbered cells and measures them. SET_GROUPS_AND_LEVELS marks the
 * grid cells that surface elements cross and spreads levels outward from them; SET_CELL_STRUCTURE
 * then lists the layer groups of each grid cell, numbers the cells, and finds areas, volumes and
 * limits by sampling points. The steps pass their results on through s.geom, so each relies on the
 * earlier ones: the surface geometry must come first, and the element lists in IASS exist only
 * until number_cut_cells has copied them. Several steps draw from s.rf(), so changing their order
 * or number of draws changes the random sequence that follows.
 */
#include "geometry/cell_structure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "geometry/boundary_points.h"
#include "geometry/cell_location.h"
#include "geometry/line.h"
#include "geometry/surface_geometry.h"

namespace kolv {
namespace {

// Index of grid cell (i, j) in the per-grid-cell lists (0-based).
int32_t grid_index(const GeometryLevel& s, int32_t i, int32_t j) { return (j - 1) * s.cas.X_DIVISIONS + i - 1; }

bool inside_grid(const GeometryLevel& s, int32_t i, int32_t j) {
  return i >= 1 && i <= s.cas.X_DIVISIONS && j >= 1 && j <= s.cas.Y_DIVISIONS;
}

// The elements that have a point as an end, then the vertex groups at it (negative).
struct PointItems {
  int32_t count = 0;
  // Room for two element ends and MAX_FAN_DIVISIONS wedges at one point; point_items relies on the
  // surface geometry keeping within that.
  int32_t item[2 + GeometryState::MAX_FAN_DIVISIONS];
};

std::vector<PointItems> point_items(const GeometryLevel& s) {
  const GeometryState& g = s.geom;
  // Points are numbered from 1, so entry 0 stays empty.
  std::vector<PointItems> items(static_cast<size_t>(g.POINT_COUNT + 1));
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e)
    for (int32_t k = 1; k <= 2; ++k) {
      PointItems& it = items[static_cast<size_t>(g.EL_PTS(k, e))];
      it.item[it.count++] = e;
    }
  for (int32_t v = 1; v <= g.VERTEX_GROUP_COUNT; ++v) {
    PointItems& it = items[static_cast<size_t>(g.VG_PT(v))];
    it.item[it.count++] = -v;
  }
  return items;
}

// True when (x, y) lies strictly inside an element's unbounded strip or a vertex
// group's wedge at one of the end points of one of the listed elements.
bool corner_in_flow(const GeometryLevel& s, const std::vector<PointItems>& items, int32_t cell, float x, float y) {
  const GeometryState& g = s.geom;
  for (int32_t k = 1; k <= g.IASS.count(cell); ++k) {
    const int32_t e = g.IASS.item(cell, k);
    for (int32_t end = 1; end <= 2; ++end) {
      const PointItems& it = items[static_cast<size_t>(g.EL_PTS(end, e))];
      for (int32_t n = 0; n < it.count; ++n) {
        const int32_t item = it.item[n];
        // The sign tells the two kinds apart: 7 is element 7, -7 is vertex group 7. An element
        // needs three positive line values, a wedge only its two sides.
        if (item > 0) {
          if (line_value(g.EL_DATA, item, x, y) > 0.0f && line_value(g.EL_SIDE1, item, x, y) > 0.0f &&
              line_value(g.EL_SIDE2, item, x, y) > 0.0f)
            return true;
        } else if (line_value(g.VG_SIDE1, -item, x, y) > 0.0f && line_value(g.VG_SIDE2, -item, x, y) > 0.0f) {
          return true;
        }
      }
    }
  }
  return false;
}

// Lists every element in the grid cells its jittered sample positions fall in; the first
// element listed in a grid cell makes it a cut cell.
void list_elements(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  const float tol = g.GEOMETRY_TOLERANCE;
  // The room of 2 is only a start, as the lists grow when needed. Elements are taken in increasing
  // order, which append_new relies on to recognise a repeat from the last entry alone.
  g.IASS.start(g.GRID_CELL_COUNT, 2);
  g.CUT_CELL_COUNT = 0;
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e) {
    const float x1 = g.PT_X(g.EL_PTS(EP_FIRST, e)), y1 = g.PT_Y(g.EL_PTS(EP_FIRST, e));
    const float dx = g.PT_X(g.EL_PTS(EP_SECOND, e)) - x1, dy = g.PT_Y(g.EL_PTS(EP_SECOND, e)) - y1;
    for (int32_t m = 0; m <= 10000; ++m) {
      const float f = static_cast<float>(m) / 10000.0f;
      const float qx = x1 + f * dx, qy = y1 + f * dy;
      float r = s.rf();
      // For r from 0 to 1 the jitter runs from -500 to +500 tolerances, so an element lying along
      // a grid line gets listed in the grid cells on both sides of it. The limits below keep
      // samples at the border within the grid.
      int32_t i = static_cast<int32_t>(
          1.0f + static_cast<float>(c.X_DIVISIONS) * (qx + (1000.0f * r - 500.0f) * tol - c.XMIN) / g.FLOW_WIDTH);
      i = i < 1 ? 1 : (i > c.X_DIVISIONS ? c.X_DIVISIONS : i);
      r = s.rf();
      int32_t j = static_cast<int32_t>(
          1.0f + static_cast<float>(c.Y_DIVISIONS) * (qy + (1000.0f * r - 500.0f) * tol - c.YMIN) / g.FLOW_HEIGHT);
      j = j < 1 ? 1 : (j > c.Y_DIVISIONS ? c.Y_DIVISIONS : j);
      const int32_t n = grid_index(s, i, j);
      // A count of 1 straight after an append means this is the grid cell's first element, so each
      // cut cell is counted once however many elements cross it.
      if (g.IASS.append_new(n, e) && g.IASS.count(n) == 1) {
        g.IGRP(IG_LEVEL, i, j) = LEVEL_CUT;
        ++g.CUT_CELL_COUNT;
      }
    }
  }
  g.ELEMENT_LIST_ROOM = g.IASS.room();
}

// Level 1 next to the cut cells across edges in the flow, then the levels spreading out.
void set_levels(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const int32_t nx = s.cas.X_DIVISIONS, ny = s.cas.Y_DIVISIONS;
  const std::vector<PointItems> items = point_items(s);
  for (int32_t i = 1; i <= nx; ++i)
    for (int32_t j = 1; j <= ny; ++j) {
      if (g.IGRP(IG_LEVEL, i, j) != LEVEL_CUT) continue;
      const float x0 = s.cas.XMIN + static_cast<float>(i - 1) * g.CELL_WIDTH_X, x1 = x0 + g.CELL_WIDTH_X;
      const float y0 = s.cas.YMIN + static_cast<float>(j - 1) * g.CELL_WIDTH_Y, y1 = y0 + g.CELL_WIDTH_Y;
      const int32_t n = grid_index(s, i, j);
      // The corners run lower left, upper left, upper right, lower right from index 1, so each
      // side of the grid cell joins two successive corners, with 4 and 1 closing the circuit.
      const bool corner[5] = {false, corner_in_flow(s, items, n, x0, y0), corner_in_flow(s, items, n, x0, y1),
                              corner_in_flow(s, items, n, x1, y1), corner_in_flow(s, items, n, x1, y0)};
      auto level_one = [&](int32_t ii, int32_t jj, bool both) {
        // Both ends of the shared side must be in the flow, which keeps level 1 from leaking into
        // a body. Only unset grid cells change, so cut cells keep their mark.
        if (both && inside_grid(s, ii, jj) && g.IGRP(IG_LEVEL, ii, jj) == LEVEL_UNSET) g.IGRP(IG_LEVEL, ii, jj) = 1;
      };
      level_one(i - 1, j, corner[1] && corner[2]);
      level_one(i, j + 1, corner[2] && corner[3]);
      level_one(i + 1, j, corner[3] && corner[4]);
      level_one(i, j - 1, corner[4] && corner[1]);
    }
  // Each pass sets the cells one step farther from the cut cells, so the levels close
  // within as many passes as the grid has cells along its longer side.
  const int32_t max_passes = std::max(nx, ny) + 1;
  for (int32_t level = 2;; ++level) {
    if (level > max_passes + 1)
      throw FatalError("the levels of the grid cells did not close within " + std::to_string(max_passes) +
                       " passes over the " + std::to_string(nx) + " x " + std::to_string(ny) + " grid");
    bool set = false;
    for (int32_t i = 1; i <= nx; ++i)
      for (int32_t j = 1; j <= ny; ++j) {
        // Only grid cells set by the previous pass spread, diagonals included. Those set now carry
        // the current level and wait for the next pass, so the result does not depend on the scan
        // order.
        if (g.IGRP(IG_LEVEL, i, j) != level - 1) continue;
        for (int32_t di = -1; di <= 1; ++di)
          for (int32_t dj = -1; dj <= 1; ++dj)
            if (inside_grid(s, i + di, j + dj) && g.IGRP(IG_LEVEL, i + di, j + dj) == LEVEL_UNSET) {
              g.IGRP(IG_LEVEL, i + di, j + dj) = level;
              set = true;
            }
      }
    if (!set) {
      // The pass that sets nothing ends the search, so the highest level is one below its number.
      // Without surfaces the first pass already finds nothing and this gives 1. Grid cells still
      // unset here are the ones number_cut_cells turns into buried ones.
      g.MAX_LEVEL = level - 1;
      break;
    }
  }
}

// Group lists: every grid cell that a sample point of a group's region falls in lists it.
void list_groups(GeometryLevel& s, GridLists& igs) {
  GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  const float tol = g.GEOMETRY_TOLERANCE;
  // With FAN_ANGLE at pi / 9 the quotient is about 9, giving a starting room of about 11; the
  // lists grow if more groups arrive.
  igs.start(g.GRID_CELL_COUNT, static_cast<int32_t>(phys::PI / g.FAN_ANGLE + 2.0f));
  auto add = [&](int32_t grp, float x, float y) {
    // Points outside the working section must be dropped here, because grid_column and grid_row
    // would otherwise put them in a border cell.
    if (x < c.XMIN || x > c.XMAX || y < c.YMIN || y > c.YMAX) return;
    const int32_t i = grid_column(s, x), j = grid_row(s, y);
    // Element groups come before vertex groups and both in increasing order, as append_new needs.
    // The count in IGRP rises together with the list, so set_indiv can size INDIV from it.
    if (igs.append_new(grid_index(s, i, j), grp)) g.IGRP(IG_GROUPS, i, j) += 1;
  };
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e) {
    const float depth = s.surf.SURF_DEPTH(g.PT_SURF(g.EL_PTS(EP_FIRST, e)));
    const float a = g.EL_DATA(ED_A, e), b = g.EL_DATA(ED_B, e), ce = g.EL_DATA(ED_C, e), len = g.EL_DATA(ED_LENGTH, e);
    const float a1 = g.EL_SIDE1(1, e), b1 = g.EL_SIDE1(2, e), c1 = g.EL_SIDE1(3, e);
    const float a2 = g.EL_SIDE2(1, e), b2 = g.EL_SIDE2(2, e), c2 = g.EL_SIDE2(3, e);
    // Determinants for crossing a line parallel to the element with its two side lines by Cramer's
    // rule. They are nonzero as long as neither side line is parallel to the element.
    const float det1 = a * b1 - b * a1, det2 = a * b2 - b * a2;
    for (int32_t m = 1; m <= 301; ++m) {
      // The line value a x + b y + c goes from 0 on the element to depth times len in 300 steps; m
      // = 151 gives half of that. Points a and b are where this parallel line meets the start and
      // end side lines.
      const float h = static_cast<float>(m - 1) * depth / 300.0f * len - ce;  // a x + b y = h
      const float ax = (h * b1 + b * c1) / det1, ay = (-a * c1 - a1 * h) / det1;
      const float bx = (h * b2 + b * c2) / det2, by = (-a * c2 - a2 * h) / det2;
      for (int32_t q = 1; q <= 301; ++q) {
        const float f = static_cast<float>(q - 1) / 300.0f;
        add(e, ax + f * (bx - ax), ay + f * (by - ay));
      }
    }
    s.report->keep_alive();
  }
  // The directions are the same for every vertex group, so they are worked out once: 1000 steps of
  // 0.36 degrees, with the last entry back at the first direction.
  float cos_t[1001], sin_t[1001];
  for (int32_t q = 1; q <= 1001; ++q) {
    const float t = static_cast<float>(q - 1) * 2.0f * phys::PI / 1000.0f;
    cos_t[q - 1] = std::cos(t);
    sin_t[q - 1] = std::sin(t);
  }
  for (int32_t v = 1; v <= g.VERTEX_GROUP_COUNT; ++v) {
    const int32_t p = g.VG_PT(v);
    const float vx = g.PT_X(p), vy = g.PT_Y(p), depth = s.surf.SURF_DEPTH(g.PT_SURF(p));
    for (int32_t m = 1; m <= 301; ++m) {
      const float r = static_cast<float>(m - 1) * depth / 300.0f;
      for (int32_t q = 0; q < 1001; ++q) {
        const float x = vx + r * cos_t[q], y = vy + r * sin_t[q];
        // The tolerance lets in points on the wedge's side lines that rounding would put just
        // outside.
        if (line_value(g.VG_SIDE1, v, x, y) + tol > 0.0f && line_value(g.VG_SIDE2, v, x, y) + tol > 0.0f)
          add(g.ELEMENT_COUNT + v, x, y);
      }
    }
    s.report->keep_alive();
  }
}

// INDIV: the group lists one after the other, grid cells with i outer and j inner.
void set_indiv(GeometryLevel& s, const GridLists& igs) {
  GeometryState& g = s.geom;
  int32_t total = 0;
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) total += g.IGRP(IG_GROUPS, i, j);
  g.INDIV.allocate({total});
  int32_t n = 0;
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) {
      // The offset is the number of entries before this grid cell's own. Three grid cells with 2,
      // 0 and 1 groups get offsets 0, 2 and 2, so an offset means something only together with the
      // group count.
      g.IGRP(IG_OFFSET, i, j) = n;
      const int32_t cell = grid_index(s, i, j);
      for (int32_t k = 1; k <= igs.count(cell); ++k) g.INDIV(++n) = igs.item(cell, k);
    }
}

// Grid cells wholly before the flow disturbance boundary are marked and counted.
void set_disturbance_boundary(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  // This must run after set_indiv, since the mark replaces the INDIV offset of a grid cell.
  if (s.sw.DISTURBANCE_BOUNDARY == 0) return;
  for (int32_t j = c.Y_DIVISIONS; j >= 1; --j) {
    const float y0 = c.YMIN + static_cast<float>(j - 1) * g.CELL_WIDTH_Y;
    float xb = c.XMIN;
    // The boundary is a straight line from (XMIN, DISTURBANCE_Y) to (DISTURBANCE_X, YMAX), taken
    // at the row's lower edge. With XMIN 0, DISTURBANCE_X 4, DISTURBANCE_Y 1 and YMAX 3, a row
    // starting at y = 2 has xb = 2. At or below DISTURBANCE_Y xb stays at XMIN and no grid cell is
    // marked.
    if (y0 > c.DISTURBANCE_Y)
      xb = c.XMIN + (c.DISTURBANCE_X - c.XMIN) * (y0 - c.DISTURBANCE_Y) / (c.YMAX - c.DISTURBANCE_Y);
    for (int32_t i = 1; i <= c.X_DIVISIONS; ++i)
      if (c.XMIN + static_cast<float>(i) * g.CELL_WIDTH_X < xb) {
        g.IGRP(IG_OFFSET, i, j) = IG_BEFORE_DISTURBANCE;
        // Row 1 counts the marked grid cells of each grid row, row 4 those of each grid column.
        g.NDISP(1, j) += 1;
        g.NDISP(4, i) += 1;
      }
  }
}

// Numbers up to GRID_CELL_COUNT belong to the grid cells, and each group's layers follow in one
// block, layer k of a group being IPC + k. With 100 grid cells and two groups of 3 and 5 layers,
// IPC is 100 and 103 and the last number is 108.
void set_cell_numbers(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.GROUP_COUNT = g.ELEMENT_COUNT + g.VERTEX_GROUP_COUNT;
  g.IPC.allocate({g.GROUP_COUNT});
  int32_t count = g.GRID_CELL_COUNT;
  for (int32_t grp = 1; grp <= g.GROUP_COUNT; ++grp) {
    g.IPC(grp) = count;
    const int32_t p = grp > g.ELEMENT_COUNT ? g.VG_PT(grp - g.ELEMENT_COUNT) : g.EL_PTS(EP_FIRST, grp);
    count += s.surf.SURF_LAYERS(g.PT_SURF(p));
  }
  g.CELL_NUMBER_COUNT = count;
}

// LAYER_TABLE(d, s): the layer holding the relative depth d/1000 of surface s.
void set_layer_table(GeometryLevel& s) {
  GeometryState& g = s.geom;
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf) {
    const int32_t nl = s.surf.SURF_LAYERS(sf);
    int32_t w = 0;
    for (int32_t k = 1; k <= nl; ++k) w += s.surf.LAYER_WEIGHT(k, sf);
    int32_t top = 0;
    for (int32_t k = 1; k <= nl; ++k) {
      const int32_t bottom = top;
      // Weights 1, 2 and 5 give tops at 125, 375 and 1000. The last layer is set to 1000 outright
      // because integer division can fall short: three equal weights give 333 and 666. When all
      // weights add up to 0, the first layer takes the whole depth.
      top = (k == nl || w == 0) ? 1000 : top + (1000 * s.surf.LAYER_WEIGHT(k, sf)) / w;
      for (int32_t d = bottom + 1; d <= top; ++d) g.LAYER_TABLE(d, sf) = k;
    }
  }
}

// Buried grid cells get code 0, cut cells -n; ISFE receives the cut cells' element lists.
void number_cut_cells(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.CUT_INDEX.allocate({2, g.CUT_CELL_COUNT});
  int32_t n = 0, total = 0;
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) {
      // LEVEL_CUT and LEVEL_BURIED are both 0, so each grid cell must be converted once, in a
      // single visit. Afterwards -1 means cut cell 1, no longer LEVEL_UNSET.
      if (g.IGRP(IG_LEVEL, i, j) == LEVEL_UNSET) {
        g.IGRP(IG_LEVEL, i, j) = LEVEL_BURIED;
      } else if (g.IGRP(IG_LEVEL, i, j) == LEVEL_CUT) {
        ++n;
        g.IGRP(IG_LEVEL, i, j) = -n;
        g.CUT_INDEX(2, n) = total;
        g.CUT_INDEX(1, n) = g.IASS.count(grid_index(s, i, j));
        total += g.CUT_INDEX(1, n);
      }
    }
  g.ISFE.allocate({total});
  int32_t k = 0;
  // The same scan order as in the numbering above, so each list lands at the offset stored in
  // CUT_INDEX.
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) {
      if (g.IGRP(IG_LEVEL, i, j) >= 0) continue;
      const int32_t cell = grid_index(s, i, j);
      for (int32_t e = 1; e <= g.IASS.count(cell); ++e) g.ISFE(++k) = g.IASS.item(cell, e);
    }
  g.IASS.release();
}

// Area, volume, moments and limits of every cell number.
struct CellSums {
  // Indexed by cell number, with entry 0 unused. The moments are area times x and y, to be divided
  // by the area later.
  std::vector<float> area, volume, mx, my, xlo, xhi, ylo, yhi;
};

void measure_cells(GeometryLevel& s, CellSums& cs) {
  GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  const size_t n = static_cast<size_t>(g.CELL_NUMBER_COUNT + 1);
  cs.area.assign(n, 0.0f);
  cs.volume.assign(n, 0.0f);
  cs.mx.assign(n, 0.0f);
  cs.my.assign(n, 0.0f);
  // The limits start inverted, low at the far side and high at the near side, so the first sample
  // replaces them.
  cs.xlo.assign(n, c.XMAX);
  cs.xhi.assign(n, c.XMIN);
  cs.ylo.assign(n, c.YMAX);
  cs.yhi.assign(n, c.YMIN);
  const bool axi = s.sw.AXISYMMETRIC == 1;
  const float cwx = g.CELL_WIDTH_X, cwy = g.CELL_WIDTH_Y;
  // Area of one sample: each grid cell with groups is sampled at the middles of 100 x 100 equal
  // rectangles.
  const float a = cwx * cwy / 10000.0f;
  g.MAX_GROUP_LEVEL = 0;
  for (int32_t i = 1; i <= c.X_DIVISIONS; ++i) {
    for (int32_t j = 1; j <= c.Y_DIVISIONS; ++j) {
      const float x0 = c.XMIN + static_cast<float>(i - 1) * cwx, x1 = x0 + cwx;
      const float y0 = c.YMIN + static_cast<float>(j - 1) * cwy, y1 = y0 + cwy;
      const size_t own = static_cast<size_t>(grid_index(s, i, j) + 1);
      // A grid cell without groups (or before the disturbance boundary, where the cell
      // location ignores its groups) is whole, unless it is buried or cut: then the cell
      // location puts none of its points in the flow, and it holds none.
      if (g.IGRP(IG_GROUPS, i, j) == 0 || g.IGRP(IG_OFFSET, i, j) == IG_BEFORE_DISTURBANCE) {
        if (g.IGRP(IG_LEVEL, i, j) < 1) {
          // A negative area falls below the threshold in set_active_cells, so the grid cell gets
          // no active number.
          cs.area[own] = -1.0f;
          continue;
        }
        const float area = cwx * cwy;
        // In axially symmetric flow y is the radius, and the volume is the area times the circle
        // through its middle. For y from 1 to 2 and area 1 that is 3 pi.
        float volume = axi ? phys::PI * (y0 + y1) * area : area;
        // The negative sign keeps the volume out of the total flow volume, while the positive area
        // still makes the cell active.
        if (g.IGRP(IG_OFFSET, i, j) == IG_BEFORE_DISTURBANCE) volume = -volume;
        cs.area[own] = area;
        cs.volume[own] = volume;
        cs.mx[own] = area * (x0 + x1) / 2.0f;
        cs.my[own] = area * (y0 + y1) / 2.0f;
        cs.xlo[own] = x0;
        cs.xhi[own] = x1;
        cs.ylo[own] = y0;
        cs.yhi[own] = y1;
        continue;
      }
      g.MAX_GROUP_LEVEL = std::max(g.MAX_GROUP_LEVEL, g.IGRP(IG_LEVEL, i, j));
      for (int32_t p = 1; p <= 100; ++p) {
        const float x = x0 + (static_cast<float>(p) - 0.5f) * cwx / 100.0f;
        for (int32_t q = 1; q <= 100; ++q) {
          const float y = y0 + (static_cast<float>(q) - 0.5f) * cwy / 100.0f;
          int32_t cell = 0;
          FIND_CELL(s, cell, x, y);
          if (cell <= 0) continue;
          const size_t k = static_cast<size_t>(cell);
          // The samples of one layer cell can lie in several grid cells, so its sums build up over
          // the whole scan and are complete only at its end.
          cs.area[k] += a;
          cs.volume[k] = axi ? cs.volume[k] + 2.0f * phys::PI * y * a : cs.area[k];
          cs.mx[k] += x * a;
          cs.my[k] += y * a;
          // Half a sample width is added on each side, so the limits enclose the sample's
          // rectangle and not just its middle.
          cs.xlo[k] = std::min(cs.xlo[k], x - cwx / 200.0f);
          cs.xhi[k] = std::max(cs.xhi[k], x + cwx / 200.0f);
          cs.ylo[k] = std::min(cs.ylo[k], y - cwy / 200.0f);
          cs.yhi[k] = std::max(cs.yhi[k], y + cwy / 200.0f);
        }
      }
    }
    s.report->keep_alive();
  }
}

// Active numbers for the cells holding flow, the total flow volume and RCELL.
void set_active_cells(GeometryLevel& s, const CellSums& cs) {
  GeometryState& g = s.geom;
  // Half the area of one sample: a cell becomes active as soon as a single sample has fallen in
  // it.
  const float half = 0.5f * g.CELL_WIDTH_X * g.CELL_WIDTH_Y / 10000.0f;
  g.ICELL.allocate({2, g.CELL_NUMBER_COUNT});
  for (int32_t grp = 1; grp <= g.GROUP_COUNT; ++grp) {
    const int32_t p = grp > g.ELEMENT_COUNT ? g.VG_PT(grp - g.ELEMENT_COUNT) : g.EL_PTS(EP_FIRST, grp);
    for (int32_t k = 1; k <= s.surf.SURF_LAYERS(g.PT_SURF(p)); ++k) g.ICELL(1, g.IPC(grp) + k) = grp;
  }
  float total = 0.0f;
  g.CELL_COUNT = 0;
  for (int32_t n = 1; n <= g.CELL_NUMBER_COUNT; ++n) {
    const size_t k = static_cast<size_t>(n);
    if (cs.volume[k] > 0.0f) total += cs.volume[k];
    // Active numbers follow the order of cell numbers without gaps. Cell numbers 1 to 4, of which
    // only 2 holds no flow, get 1, 0, 2 and 3.
    g.ICELL(2, n) = cs.area[k] < half ? 0 : ++g.CELL_COUNT;
  }
  s.report->flow_volume(total);
  g.RCELL.allocate({RC_ROWS, g.CELL_COUNT});
  for (int32_t n = 1; n <= g.CELL_NUMBER_COUNT; ++n) {
    const int32_t c = g.ICELL(2, n);
    if (c == 0) continue;
    const size_t k = static_cast<size_t>(n);
    g.RCELL(RC_VOLUME, c) = cs.volume[k];
    g.RCELL(RC_CENTROID_X, c) = cs.mx[k] / cs.area[k];
    g.RCELL(RC_CENTROID_Y, c) = cs.my[k] / cs.area[k];
    g.RCELL(RC_X_LOW, c) = cs.xlo[k];
    g.RCELL(RC_X_HIGH, c) = cs.xhi[k];
    g.RCELL(RC_Y_LOW, c) = cs.ylo[k];
    g.RCELL(RC_Y_HIGH, c) = cs.yhi[k];
    // A whole grid cell gives about 1, and a cell covering half its bounding box 0.5. An active
    // cell has at least one sample, so the box is never empty.
    g.RCELL(RC_FILL_FRACTION, c) = cs.area[k] / ((cs.yhi[k] - cs.ylo[k]) * (cs.xhi[k] - cs.xlo[k]));
  }
}

void set_neighbour_tables(GeometryLevel& s) {
  GeometryState& g = s.geom;
  // Both tables start at the cell to the left and go clockwise with y upward. Their order has to
  // stay matched between the i and j offsets.
  const int32_t di[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, dj[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int32_t ri[16] = {-2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2};
  const int32_t rj[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
  g.NEIGHBOUR_DI.allocate({8});
  g.NEIGHBOUR_DJ.allocate({8});
  g.RING_DI.allocate({16});
  g.RING_DJ.allocate({16});
  for (int32_t k = 1; k <= 8; ++k) {
    g.NEIGHBOUR_DI(k) = di[k - 1];
    g.NEIGHBOUR_DJ(k) = dj[k - 1];
  }
  for (int32_t k = 1; k <= 16; ++k) {
    g.RING_DI(k) = ri[k - 1];
    g.RING_DJ(k) = rj[k - 1];
  }
}

}  // namespace

void SET_GROUPS_AND_LEVELS(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.IGRP.allocate({3, s.cas.X_DIVISIONS, s.cas.Y_DIVISIONS});
  // These codes must be in place before list_elements marks the cut cells. Without surfaces no
  // grid cell is left unset, so none is later taken for buried.
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) g.IGRP(IG_LEVEL, i, j) = s.cas.SURFACE_COUNT == 0 ? LEVEL_NO_SURFACES : LEVEL_UNSET;
  list_elements(s);
  // Sized from the longest room the element lists reached, hence only after list_elements.
  g.ICHECK.allocate({4 * g.ELEMENT_LIST_ROOM});
  set_levels(s);
  s.report->keep_alive();
}

void SET_CELL_STRUCTURE(GeometryLevel& s) {
  GeometryState& g = s.geom;
  s.report->set_up_phase("Setting the geometry and cell structure");
  // list_groups adds to these counts, so they have to start from zero.
  for (int32_t i = 1; i <= s.cas.X_DIVISIONS; ++i)
    for (int32_t j = 1; j <= s.cas.Y_DIVISIONS; ++j) g.IGRP(IG_GROUPS, i, j) = 0;
  {
    // The group lists are needed only until INDIV is filled; the block frees them before the
    // sampling starts.
    GridLists igs;
    list_groups(s, igs);
    set_indiv(s, igs);
  }
  set_disturbance_boundary(s);
  set_cell_numbers(s);
  set_layer_table(s);
  number_cut_cells(s);
  s.report->keep_alive();
  SHOW_CELL_STRUCTURE(s);
  s.report->set_up_phase("Calculating cell coordinates, limits and volumes");
  CellSums cs;
  // The sampling calls FIND_CELL, so groups, cell numbers, layer table and final level codes have
  // to be set by now.
  measure_cells(s, cs);
  set_active_cells(s, cs);
  // This needs the active cell numbers, which set_active_cells has just given out.
  set_far_boxes(s);
  SET_BOUNDARY_POINTS(s);
  set_neighbour_tables(s);
  s.report->keep_alive();
}

void set_up_geometry(GeometryLevel& s) {
  SET_SURFACE_GEOMETRY(s);
  SET_GROUPS_AND_LEVELS(s);
  SET_CELL_STRUCTURE(s);
}

void SHOW_CELL_STRUCTURE(GeometryLevel& s) {
  // One colour per cell number, drawn whether or not there is a window so that the
  // random sequence does not depend on the display.
  std::vector<uint8_t> colour(static_cast<size_t>(s.geom.CELL_NUMBER_COUNT + 1));
  // A draw of 0.5 gives colour 16 + 95 = 111. Entry 0 keeps the value 0, as there is no cell
  // number 0.
  for (int32_t n = 1; n <= s.geom.CELL_NUMBER_COUNT; ++n)
    colour[static_cast<size_t>(n)] = static_cast<uint8_t>(16 + static_cast<int32_t>(190.0f * s.rf()));
  s.report->cell_structure(colour);
}

}  // namespace kolv
