#include "engine/moves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/errors.h"
#include "engine/engine_state.h"
#include "engine/store.h"
#include "engine/surface_interaction.h"
#include "geometry/cell_location.h"

namespace kolv {

namespace {

// Whether (x, y) lies strictly inside the working section: no side reached.
inline bool inside_section(const CaseParams& p, float x, float y) {
  return x > p.XMIN && x < p.XMAX && y > p.YMIN && y < p.YMAX;
}

// Removal of a molecule that left the flow.
void exit_flow(EngineLevel& s, int32_t& m, int32_t c) {
  REMOVE_MOLECULE(s, m, c);
  s.count.TOTAL_EXITED += 1.0;
}

// A molecule whose new position lies in no cell is replaced by a copy of a random
// molecule of the cell it came from; a cell left empty gets no copy.
void substitute(EngineLevel& s, int32_t& m, int32_t c) {
  REMOVE_MOLECULE(s, m, c);
  s.count.ROUNDOFF_REMOVALS += 1;
  const int32_t count = s.eng.CELL_SLOTS(CS_COUNT, c);
  if (count < 1) return;
  const int32_t k = s.eng.CELL_SLOTS(CS_OFFSET, c) + s.rf.slot(count);
  DUPLICATE_MOLECULE(s, s.eng.CELL_XREF(k), c);
}

// Moves molecule m from active cell c to active cell a.
void move_to_cell(EngineLevel& s, int32_t m, int32_t c, int32_t a) {
  s.eng.MOL_IDX(MI_CELL, m) = a;
  if (a != c) {
    DROP_FROM_CELL(s, c, m);
    ADD_TO_CELL(s, a, m);
  }
}

// Moves molecule m from active cell c to the active cell of cell number n.
void cell_update(EngineLevel& s, int32_t m, int32_t c, int32_t n) {
  const int32_t a = s.geom.ICELL(2, n);
  move_to_cell(s, m, c, a == 0 ? c : a);
}

// The element a sub-move strikes first, and the fraction of the sub-move at the strike.
struct SurfaceHit {
  int32_t element = 0;  // 0 none
  float t = 0.0f;
};

// Searches the elements of cut cell n (level code -n) for the nearest crossing approached
// from the flow side. `checked`: elements already searched in this sub-move (or null).
template <class Move>
void search_cut_cell(EngineLevel& s, int32_t n, Move& mv, int32_t* checked, int32_t& nchecked, SurfaceHit& hit) {
  const GeometryState& g = s.geom;
  const int32_t off = g.CUT_INDEX(2, n);
  for (int32_t k = off + 1; k <= off + g.CUT_INDEX(1, n); ++k) {
    const int32_t el = g.ISFE(k);
    if (checked) {
      bool seen = false;
      for (int32_t q = 0; q < nchecked && !seen; ++q) seen = checked[q] == el;
      if (seen) continue;
      checked[nchecked++] = el;
    }
    float vn = 0.0f;
    const ElementCrossing x = mv.cross(el, vn);
    if (x.crosses && (hit.element == 0 || x.t < hit.t) && vn <= 0.0f) hit = {el, x.t};
  }
}

// Geometry of one plane sub-move.
struct PlaneMove {
  EngineLevel& s;
  int32_t m;
  float x0, y0, dx, dy, DT, rem, x1, y1;

  // The crossing of element el, and the normal velocity vn towards it.
  ElementCrossing cross(int32_t el, float& vn) {
    const ElementCrossing x = ELEMENT_CROSSING(s, el, x0, y0, dx, dy);
    vn = s.geom.EL_DATA(ED_NX, el) * s.eng.MOL_VEL(MV_U, m) + s.geom.EL_DATA(ED_NY, el) * s.eng.MOL_VEL(MV_V, m);
    return x;
  }
  // Side check; a plane of symmetry reached before `limit` shortens the sub-move.
  SideReach side_check(float limit) {
    if (inside_section(s.cas, x1, y1)) return {};
    const SideReach r = SIDE_CHECK(s, m, x1, dx, y1, dy);
    if (r.outcome == SideOutcome::Symmetry && r.fraction < limit) {
      x1 = x0 + r.fraction * dx;
      y1 = y0 + r.fraction * dy;
      rem += (1.0f - r.fraction) * DT;
    }
    return r;
  }
  void place_end() {
    s.eng.MOL_POS(1, m) = x1;
    s.eng.MOL_POS(2, m) = y1;
  }
  void place_hit(int32_t el, float t) {
    x1 = x0 + t * dx;
    y1 = y0 + t * dy;
    place_end();
    REFLECT_PLANE(s, m, el);
  }
};

// The velocity of molecule m turned into the meridional plane of the end (yy, dz) of its
// straight 3-D path, at radius r: the radial and the circumferential components.
inline void turn_into_plane(EngineState& e, int32_t m, float yy, float dz, float r) {
  const float v = e.MOL_VEL(MV_V, m), w = e.MOL_VEL(MV_W, m);
  if (r > 0.0f) {
    e.MOL_VEL(MV_V, m) = (v * yy + w * dz) / r;
    e.MOL_VEL(MV_W, m) = (w * yy - v * dz) / r;
  }
}

// Geometry of one axially symmetric sub-move: the straight 3-D path from (x0, r0, 0).
struct AxiMove {
  EngineLevel& s;
  int32_t m;
  float x0, y0, dx, dy, DT, rem, x1, y1;  // y0 = r0, y1 = end radius
  float dz;
  int32_t side = 0;
  float r_end = 0;  // the radius at the end of the steps, kept when y1 is limited

  void steps() {
    dx = s.eng.MOL_VEL(MV_U, m) * DT;
    dy = s.eng.MOL_VEL(MV_V, m) * DT;
    dz = s.eng.MOL_VEL(MV_W, m) * DT;
    x1 = x0 + dx;
    r_end = std::sqrt((y0 + dy) * (y0 + dy) + dz * dz);
    y1 = r_end;
  }
  ElementCrossing cross(int32_t el, float& vn) {
    float xc, yc, zc, rc;
    const ElementCrossing x = ELEMENT_CROSSING_AXI(s, el, x0, y0, dx, dy, dz, xc, yc, zc, rc);
    const float vr = x.crosses ? (s.eng.MOL_VEL(MV_V, m) * yc + s.eng.MOL_VEL(MV_W, m) * zc) / rc : 0.0f;
    vn = s.geom.EL_DATA(ED_NX, el) * s.eng.MOL_VEL(MV_U, m) + s.geom.EL_DATA(ED_NY, el) * vr;
    return x;
  }
  SideReach side_check(float) {
    side = 0;
    if (inside_section(s.cas, x1, y1)) return {};
    const SideReach r = SIDE_CHECK_AXI(s, m, x1, dx, y1, y0, DT);
    side = r.side;
    if (r.outcome == SideOutcome::Symmetry && r.fraction < 1.0f) {
      rem += (1.0f - r.fraction) * DT;
      DT *= r.fraction;
      steps();
    }
    return r;
  }
  // The end of the 3-D path folded back into the meridional plane, with the velocity
  // turned into the new plane and the plane of symmetry reached reversing its component.
  void place_end() {
    EngineState& e = s.eng;
    const float r = r_end;
    turn_into_plane(e, m, y0 + dy, dz, r);
    if (side == SIDE_MIN_X || side == SIDE_MAX_X) e.MOL_VEL(MV_U, m) = -e.MOL_VEL(MV_U, m);
    if (side == SIDE_MIN_Y || side == SIDE_MAX_Y) e.MOL_VEL(MV_V, m) = -e.MOL_VEL(MV_V, m);
    x1 = x0 + dx;
    y1 = r;
    e.MOL_POS(1, m) = x1;
    e.MOL_POS(2, m) = y1;
  }
  void place_hit(int32_t el, float t) {
    const float x = x0 + t * dx, y = y0 + t * dy, z = t * dz;
    const float r = std::sqrt(y * y + z * z);
    REFLECT_AXI(s, m, el, x, y, z, r, s.sw.RADIAL_WEIGHTING == 1 ? radial_weight(s.cas, y0) : 1.0f);
    x1 = x;
    y1 = r;
    s.eng.MOL_POS(1, m) = x1;
    s.eng.MOL_POS(2, m) = y1;
  }
};

// Files the molecule under the cell of its new position (searched within the grid cell
// of the end point when the move stayed in one grid cell). A position in no cell, put
// inside a body by round-off, removes the molecule by substitution: returns false.
template <class Move>
bool settle(EngineLevel& s, int32_t& m, int32_t c, const Move& mv, bool same, int32_t j1, int32_t i1) {
  int32_t n = 0;
  if (same) FIND_CELL_IN_GRID_CELL(s, n, mv.x1, mv.y1, j1, i1);
  else FIND_CELL(s, n, mv.x1, mv.y1);
  if (n < 1) {
    substitute(s, m, c);
    return false;
  }
  cell_update(s, m, c, n);
  return true;
}

inline bool in_far_box(const GeometryState& g, int32_t c, float x, float y) {
  const float* b = &g.FAR_BOX(1, c);
  return (x >= b[0]) & (x < b[1]) & (y >= b[2]) & (y < b[3]);
}

// The active cell in which a sub-move from (x0, y0) to (x1, y1) ends when it starts in
// the grid cell of cell c far from every surface and ends in that grid cell or in a
// neighbouring one that FAR_NEIGHBOUR lists: no surface can intervene, and the grid index
// rule puts the end there. 0 for any other sub-move. The common case, told without the
// divisions of the grid index rule.
inline int32_t far_end_cell(const GeometryState& g, int32_t c, float x0, float y0, float x1, float y1) {
  if (!in_far_box(g, c, x0, y0)) return 0;
  const float* b = &g.FAR_BOX(1, c);
  const int32_t di = (x1 >= b[1]) - (x1 < b[0]), dj = (y1 >= b[3]) - (y1 < b[2]);
  if ((di | dj) == 0) return c;  // the common end in the same cell, without the neighbour list
  const int32_t a = g.FAR_NEIGHBOUR(5 + di + 3 * dj, c);
  return a > 0 && in_far_box(g, a, x1, y1) ? a : 0;
}

// Whether a sub-move from (x0, y0) to (x1, y1), beyond the working section, that starts
// in the grid cell of cell c far from every surface leaves the flow without meeting
// anything: every side it ends beyond is an interface with the stream or a vacuum, and
// its way to them lies within the box of its start and its end cut at the sides, inside
// that grid cell (a border cell's box reaches beyond the section), where no surface
// lies. An axially symmetric sub-move that does not pass the axis changes its radius one
// way only, so its way lies within that box too.
bool leaves_from_far_cell(const EngineLevel& s, int32_t c, float x0, float y0, float x1, float y1) {
  const CaseParams& p = s.cas;
  auto open = [&](bool beyond, int32_t side) {
    const SideType t = s.sw.SIDE_TYPE[side];
    return !beyond || t == SideType::Stream || t == SideType::Vacuum;
  };
  if (!(open(x1 <= p.XMIN, SIDE_MIN_X) && open(x1 >= p.XMAX, SIDE_MAX_X) && open(y1 <= p.YMIN, SIDE_MIN_Y) &&
        open(y1 >= p.YMAX, SIDE_MAX_Y)))
    return false;
  const float xe = std::clamp(x1, p.XMIN, p.XMAX), ye = std::clamp(y1, p.YMIN, p.YMAX);
  return in_far_box(s.geom, c, std::min(x0, xe), std::min(y0, ye)) && in_far_box(s.geom, c, std::max(x0, xe), std::max(y0, ye));
}

// The end of a sub-move within one grid cell far from every surface: only a side of the
// working section can intervene, and the molecule stays in its cell.
template <class Move>
bool complete_far_move(EngineLevel& s, int32_t& m, int32_t c, Move& mv) {
  if (mv.side_check(1.0f).outcome == SideOutcome::Exit) {
    exit_flow(s, m, c);
    return false;
  }
  mv.place_end();
  return true;
}

// The branches of a sub-move shared by plane and axially symmetric flow, once the step
// (dx, dy), DT and the remaining time are set. Returns false when m was removed.
template <class Move>
bool complete_sub_move(EngineLevel& s, int32_t& m, int32_t c, Move& mv) {
  const GeometryState& g = s.geom;
  const int32_t far = far_end_cell(g, c, mv.x0, mv.y0, mv.x1, mv.y1);
  if (far == c) return complete_far_move(s, m, c, mv);
  if (far > 0 && inside_section(s.cas, mv.x1, mv.y1)) {
    mv.place_end();
    move_to_cell(s, m, c, far);
    return true;
  }
  const int32_t i0 = grid_column(s, mv.x0), j0 = grid_row(s, mv.y0);
  const int32_t i1 = grid_column(s, mv.x1), j1 = grid_row(s, mv.y1);
  const int32_t l0 = g.IGRP(IG_LEVEL, i0, j0);
  const bool same = i0 == i1 && j0 == j1;
  if (same && l0 > g.MAX_GROUP_LEVEL + 1) return complete_far_move(s, m, c, mv);
  if (!same && g.IGRP(IG_OFFSET, i1, j1) == IG_BEFORE_DISTURBANCE) {  // before the flow disturbance boundary
    exit_flow(s, m, c);
    return false;
  }
  SurfaceHit hit;
  if (same) {
    int32_t none = 0;
    if (l0 < 0) search_cut_cell(s, -l0, mv, nullptr, none, hit);
  } else {
    const int32_t ci[4] = {i0, i1, i0, i1}, cj[4] = {j0, j1, j1, j0};
    const int32_t ncells = (i0 != i1 && j0 != j1) ? 4 : 2;
    int32_t lowest = l0;
    for (int32_t k = 1; k < ncells; ++k) lowest = std::min(lowest, g.IGRP(IG_LEVEL, ci[k], cj[k]));
    if (lowest < 1) {
      int32_t nchecked = 0;
      int32_t* checked = s.geom.ICHECK.data();
      for (int32_t k = 0; k < ncells; ++k) {
        const int32_t level = g.IGRP(IG_LEVEL, ci[k], cj[k]);
        if (level < 0) search_cut_cell(s, -level, mv, checked, nchecked, hit);
      }
    }
  }
  if (hit.element > 0) {
    s.count.TOTAL_SURFACE_HITS += 1.0;
    const float t = hit.t - 0.01f;
    mv.place_hit(hit.element, t);
    if (!settle(s, m, c, mv, same, j1, i1)) return false;
    mv.rem += (1.0f - t) * mv.DT;
    const float least = 0.001f * s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c);
    if (mv.rem < least) mv.rem = least;
    return true;
  }
  if (mv.side_check(0.99999f).outcome == SideOutcome::Exit) {
    exit_flow(s, m, c);
    return false;
  }
  mv.place_end();
  return settle(s, m, c, mv, same, j1, i1);
}

// In radially weighted flow, the change of weight of molecule m from radius r0 to its
// present radius: removed or cloned in proportion. Returns false when m was removed.
bool reweight(EngineLevel& s, int32_t& m, float r0) {
  if (s.sw.RADIAL_WEIGHTING != 1) return true;
  const EngineState& e = s.eng;
  int32_t status = 0;
  APPLY_WEIGHT_RATIO(s, m, e.MOL_IDX(MI_CELL, m), radial_weight(s.cas, r0), radial_weight(s.cas, e.MOL_POS(2, m)), status);
  return status >= 0;
}

// Near the axis a sub-move turns the velocity strongly: it may last only while the
// molecule covers a tenth of its radius r0 (v, w: radial and circumferential velocity).
// A molecule exactly on the axis has no such limit (its straight path is well defined).
inline float axis_time(float r0, float v, float w) {
  return r0 > 0.0f ? 0.1f * r0 / (std::fabs(v) + std::fabs(w)) : std::numeric_limits<float>::infinity();
}

// Limits a step of duration DT at speed u to `limit`; true when it was limited.
inline bool limit_step(float u, float limit, float& d, float& DT) {
  d = u * DT;
  if (std::fabs(d) <= limit) return false;
  d = std::copysign(limit, u);
  DT = d / u;
  return true;
}

}  // namespace

void MOVE_PLANE(EngineLevel& s, int32_t& m, int32_t& c, float& DT) {
  const GeometryState& g = s.geom;
  const float tol = g.GEOMETRY_TOLERANCE;
  const float dt0 = DT;
  const float u = s.eng.MOL_VEL(MV_U, m), v = s.eng.MOL_VEL(MV_V, m);
  PlaneMove mv{s, m, s.eng.MOL_POS(1, m), s.eng.MOL_POS(2, m), 0, 0, DT, 0, 0, 0};
  limit_step(u, g.CELL_WIDTH_X - tol, mv.dx, mv.DT);
  if (limit_step(v, g.CELL_WIDTH_Y - tol, mv.dy, mv.DT)) mv.dx = u * mv.DT;
  mv.x1 = mv.x0 + mv.dx;
  mv.y1 = mv.y0 + mv.dy;
  mv.rem = dt0 - mv.DT;
  if (complete_sub_move(s, m, c, mv)) {
    c = s.eng.MOL_IDX(MI_CELL, m);
    DT = mv.rem;
  } else {
    DT = 0.0f;
  }
}

void MOVE_AXI(EngineLevel& s, int32_t& m, int32_t& c, float& DT) {
  const GeometryState& g = s.geom;
  EngineState& e = s.eng;
  const float tol = g.GEOMETRY_TOLERANCE;
  const float dt0 = DT;
  const float r0 = e.MOL_POS(2, m);
  const float u = e.MOL_VEL(MV_U, m), v = e.MOL_VEL(MV_V, m), w = e.MOL_VEL(MV_W, m);
  AxiMove mv{s, m, e.MOL_POS(1, m), r0, 0, 0, DT, 0, 0, 0, 0};
  float d = 0;
  limit_step(u, g.CELL_WIDTH_X - tol, d, mv.DT);
  mv.steps();
  const float ly = g.CELL_WIDTH_Y - tol;
  const float dr = mv.y1 - r0;
  if (std::fabs(dr) > ly) {  // the time at which the radius reaches r0 +- ly
    const float big_r = dr > 0.0f ? r0 + ly : r0 - ly;
    const float q = v * v + w * w;
    const float root = std::sqrt(std::fabs((v * r0) * (v * r0) - (r0 * r0 - big_r * big_r) * q));
    mv.DT = ((dr > 0.0f ? root : -root) - v * r0) / q;
    mv.steps();
    mv.y1 = big_r;
  }
  const float t_axis = axis_time(r0, v, w);
  if (t_axis < mv.DT) {
    mv.DT = t_axis;
    mv.steps();
  }
  mv.rem = dt0 - mv.DT;
  if (!complete_sub_move(s, m, c, mv)) {
    DT = 0.0f;
    return;
  }
  if (!reweight(s, m, r0)) {
    DT = 0.0f;
    return;
  }
  c = e.MOL_IDX(MI_CELL, m);
  DT = mv.rem;
}

namespace {

// The active cell in which the sub-move mv (plane or axially symmetric) of a molecule of
// active cell c ends when the general sub-move meets nothing on its way: no surface
// crossed, no side reached, and a cell at its end (the sub-move ends inside the working
// section). 0 for any other sub-move. Reads only, so that the threaded moves can make
// such moves apart.
template <class Move>
int32_t quiet_end_cell(EngineLevel& s, int32_t c, Move& mv) {
  const GeometryState& g = s.geom;
  const int32_t i0 = grid_column(s, mv.x0), j0 = grid_row(s, mv.y0);
  const int32_t i1 = grid_column(s, mv.x1), j1 = grid_row(s, mv.y1);
  const int32_t l0 = g.IGRP(IG_LEVEL, i0, j0);
  const bool same = i0 == i1 && j0 == j1;
  if (same && l0 > g.MAX_GROUP_LEVEL + 1) return c;
  if (!same && g.IGRP(IG_OFFSET, i1, j1) == IG_BEFORE_DISTURBANCE) return 0;
  // Any element crossed from the flow side stops the quiet move, so an element met twice
  // needs no list of those searched.
  SurfaceHit hit;
  int32_t none = 0;
  const int32_t ci[4] = {i0, i1, i0, i1}, cj[4] = {j0, j1, j1, j0};
  const int32_t ncells = same ? 1 : (i0 != i1 && j0 != j1) ? 4 : 2;
  for (int32_t k = 0; k < ncells && hit.element == 0; ++k) {
    const int32_t level = g.IGRP(IG_LEVEL, ci[k], cj[k]);
    if (level < 0) search_cut_cell(s, -level, mv, nullptr, none, hit);
  }
  if (hit.element > 0) return 0;
  int32_t n = 0;
  if (same) FIND_CELL_IN_GRID_CELL(s, n, mv.x1, mv.y1, j1, i1);
  else FIND_CELL(s, n, mv.x1, mv.y1);
  if (n < 1) return 0;
  const int32_t a = g.ICELL(2, n);
  return a == 0 ? c : a;
}

// The common plane move: unlimited by the cell widths and inside the working section, and
// far from every surface, it ends where the general sub-move would end, in the same cell
// or a neighbouring one; with `near`, also any other such move that meets nothing on its
// way (quiet_end_cell). Puts molecule m at the end and returns the active cell there, or
// 0, having changed nothing, for any other move. With `near`, LEFT_FLOW, having changed
// nothing, for a move from a far cell that leaves the flow (leaves_from_far_cell).
// Changes neither the cell field nor the index.
template <bool near>
int32_t far_plane_end(EngineLevel& s, int32_t m, int32_t c, float dt) {
  EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const float tol = g.GEOMETRY_TOLERANCE;
  const float x0 = e.MOL_POS(1, m), y0 = e.MOL_POS(2, m);
  const float dx = e.MOL_VEL(MV_U, m) * dt, dy = e.MOL_VEL(MV_V, m) * dt;
  const float x1 = x0 + dx, y1 = y0 + dy;
  const bool unlimited = (std::fabs(dx) <= g.CELL_WIDTH_X - tol) & (std::fabs(dy) <= g.CELL_WIDTH_Y - tol);
  if (!(unlimited & inside_section(s.cas, x1, y1))) {
    if constexpr (near) {
      if (unlimited && leaves_from_far_cell(s, c, x0, y0, x1, y1)) return LEFT_FLOW;
    }
    return 0;
  }
  int32_t a = far_end_cell(g, c, x0, y0, x1, y1);
  if constexpr (near) {
    if (a == 0) {
      PlaneMove mv{s, m, x0, y0, dx, dy, dt, 0.0f, x1, y1};
      a = quiet_end_cell(s, c, mv);
    }
  }
  if (a == 0) return 0;
  e.MOL_POS(1, m) = x1;
  e.MOL_POS(2, m) = y1;
  return a;
}

// The common plane move made, and the molecule filed under its new cell; false, having
// changed nothing, for any other move.
bool far_plane_move(EngineLevel& s, int32_t m, int32_t c, float dt) {
  const int32_t a = far_plane_end<false>(s, m, c, dt);
  if (a == 0) return false;
  move_to_cell(s, m, c, a);
  return true;
}

// The common axially symmetric move, likewise: unlimited by the cell widths and by the
// axis, far from every surface and inside the working section, it ends where the general
// sub-move would end. Puts molecule m at the end, its velocity turned into the new
// meridional plane, and returns the active cell there, or 0, having changed nothing, for
// any other move; with `near`, also any other such move that meets nothing on its way
// (quiet_end_cell). Changes neither the cell field, nor the index, nor the weight.
template <bool near>
int32_t far_axi_end(EngineLevel& s, int32_t m, int32_t c, float dt) {
  EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const float tol = g.GEOMETRY_TOLERANCE;
  const float x0 = e.MOL_POS(1, m), r0 = e.MOL_POS(2, m);
  const float u = e.MOL_VEL(MV_U, m), v = e.MOL_VEL(MV_V, m), w = e.MOL_VEL(MV_W, m);
  const float dx = u * dt, dy = v * dt, dz = w * dt;
  const float x1 = x0 + dx, yy = r0 + dy;
  const float r1 = std::sqrt(yy * yy + dz * dz);
  const bool unlimited = (std::fabs(dx) <= g.CELL_WIDTH_X - tol) & !(std::fabs(r1 - r0) > g.CELL_WIDTH_Y - tol) &
                         !(axis_time(r0, v, w) < dt);
  if (!(unlimited & inside_section(s.cas, x1, r1))) {
    if constexpr (near) {
      if (unlimited && leaves_from_far_cell(s, c, x0, r0, x1, r1)) return LEFT_FLOW;
    }
    return 0;
  }
  int32_t a = far_end_cell(g, c, x0, r0, x1, r1);
  if constexpr (near) {
    if (a == 0) {
      AxiMove mv{s, m, x0, r0, dx, dy, dt, 0.0f, x1, r1, dz};
      a = quiet_end_cell(s, c, mv);
    }
  }
  if (a == 0) return 0;
  turn_into_plane(e, m, yy, dz, r1);
  e.MOL_POS(1, m) = x1;
  e.MOL_POS(2, m) = r1;
  return a;
}

// The common axially symmetric move made, the molecule filed under its new cell and
// weighted anew. Returns false, having changed nothing, for any other move; true when m
// was moved, or removed by its change of weight (m then one below the slot).
bool far_axi_move(EngineLevel& s, int32_t& m, int32_t c, float dt) {
  const float r0 = s.eng.MOL_POS(2, m);
  const int32_t a = far_axi_end<false>(s, m, c, dt);
  if (a == 0) return false;
  move_to_cell(s, m, c, a);
  reweight(s, m, r0);
  return true;
}

// Moves the molecule in slot m by the full interval of its cell when its own time lags the
// flow time by more than half that interval. A removal leaves m one below the slot. Made
// for plane and axially symmetric flow apart, so that neither carries the other's code.
template <bool axi>
void move_if_due(EngineLevel& s, int32_t& m, float now) {
  EngineState& e = s.eng;
  int32_t c = e.MOL_IDX(MI_CELL, m);
  const float h = e.CELL_COLLIDE(CC_HALF_INTERVAL, c);
  if (now - e.MOL_TIME(m) <= h) return;
  float dt = 2.0f * h;
  e.MOL_TIME(m) += dt;
  s.count.TOTAL_MOVES += 1.0;
  if constexpr (axi) {
    if (far_axi_move(s, m, c, dt)) return;
    while (e.CELL_COLLIDE(CC_HALF_INTERVAL, c) * 3.0e-5f < dt) MOVE_AXI(s, m, c, dt);
  } else {
    if (far_plane_move(s, m, c, dt)) return;
    while (e.CELL_COLLIDE(CC_HALF_INTERVAL, c) * 3.0e-5f < dt) MOVE_PLANE(s, m, c, dt);
  }
}

// The slots listed at a time: their cell and time fields stay in the first-level cache
// from the listing to the move.
constexpr int32_t DUE_CHUNK = 256;

// Lists the slots from `first` to `last` whose molecules are due at flow time `now`, in
// increasing order, and returns their number. Whether a molecule is due is close to
// random, so the test writes every slot and advances the list end by the outcome,
// without a branch.
int32_t list_due_slots(const EngineLevel& s, float now, int32_t first, int32_t last, int32_t* due) {
  const EngineState& e = s.eng;
  const size_t idx_stride = static_cast<size_t>(e.MOL_IDX.extent(0));
  const size_t cell_stride = static_cast<size_t>(e.CELL_COLLIDE.extent(0));
  const int32_t* cell = &e.MOL_IDX(MI_CELL, first);
  const float* time = &e.MOL_TIME(first);
  const float* half = &e.CELL_COLLIDE(CC_HALF_INTERVAL, 1);
  int32_t n = 0;
  for (int32_t m = first; m <= last; ++m) {
    const size_t k = static_cast<size_t>(m - first);
    const float h = half[static_cast<size_t>(cell[k * idx_stride] - 1) * cell_stride];
    due[n] = m;
    n += !(now - time[k] <= h);
  }
  return n;
}

// The end of a run whose cells leave part of the flow uncovered (grid divisions too
// coarse for the surfaces), with what showed it.
FatalError uncovered_flow(const EngineLevel& s, const std::string& shown) {
  return FatalError("VESKD.DAT: the cells of the " + std::to_string(s.cas.X_DIVISIONS) + " x " +
                    std::to_string(s.cas.Y_DIVISIONS) + " grid divisions do not cover the flow: in one time step " +
                    shown + " (finer grid divisions are needed)");
}

// Molecules moved into no cell are replaced by copies of molecules of the cells they came
// from, which are moved in turn. When the cells leave part of the flow uncovered, the
// copies fall into the same gap for ever: more replacements in one step than the flow
// holds molecules end the run.
void check_replacements(const EngineLevel& s, int32_t limit) {
  if (s.count.ROUNDOFF_REMOVALS <= limit) return;
  throw uncovered_flow(s, "more molecules moved into no cell than the flow holds");
}

// A move that ends on the very edge of a cell finds no cell now and then; a gap in the
// cells swallows molecules at every step. The copies that replace them fall into the gap
// in turn only while the molecules they copy are still due, which the threaded moves,
// making most moves first, seldom leave: so a step in which more than a hundredth of the
// molecules, and more than a hundred, moved into no cell (`before`: the count of such
// replacements before the step's moves) ends the run as well, whatever the order of the
// moves.
void check_uncovered(const EngineLevel& s, int32_t before) {
  const int32_t lost = s.count.ROUNDOFF_REMOVALS - before;
  if (lost <= std::max(s.count.MOLECULE_COUNT / 100, 100)) return;
  throw uncovered_flow(s, std::to_string(lost) + " of the flow's " + std::to_string(s.count.MOLECULE_COUNT) +
                              " molecules moved into no cell");
}

// The molecule in `slot` moved if due; when a removal fills the slot with the last
// molecule, that one is moved there in turn. `lowest` keeps the lowest molecule count met.
template <bool axi>
void move_slot(EngineLevel& s, int32_t slot, float now, int32_t& lowest, int32_t replacements) {
  int32_t m = slot;
  do {
    m = slot;
    move_if_due<axi>(s, m, now);
    lowest = std::min(lowest, s.count.MOLECULE_COUNT);
    check_replacements(s, replacements);
  } while (m < slot && slot <= s.count.MOLECULE_COUNT);
}

// Every due molecule moved once, in plane or axially symmetric flow.
template <bool axi>
void move_all(EngineLevel& s) {
  // Every slot is visited in increasing order, and a slot emptied by a removal takes the
  // last molecule, which is visited there in turn. Slots that were not due at the start
  // and still hold their molecule are skipped: that is every slot at or below the lowest
  // molecule count of the pass so far (removals and appends change only the slot being
  // moved and the slots above the count). Those slots are therefore listed a chunk at a
  // time, just before their moves, with the same outcome as a listing at the start.
  const float now = s.clock.FLOW_TIME;
  int32_t due[DUE_CHUNK];
  int32_t lowest = s.count.MOLECULE_COUNT, last = 0;
  const int32_t replacements = s.count.ROUNDOFF_REMOVALS + std::max(lowest, 1000);
  for (int32_t first = 1; first <= lowest; first += DUE_CHUNK) {
    const int32_t n = list_due_slots(s, now, first, std::min(lowest, first + DUE_CHUNK - 1), due);
    int32_t i = 0;
    for (; i < n && due[i] <= lowest; ++i) {
      last = due[i];
      move_slot<axi>(s, last, now, lowest, replacements);
    }
    if (i < n) break;  // the listed slots left lie above the lowest count
  }
  for (int32_t m = std::max(last, lowest) + 1; m <= s.count.MOLECULE_COUNT; ++m) {
    move_if_due<axi>(s, m, now);
    check_replacements(s, replacements);
  }
}

}  // namespace

void MOVE_MOLECULES(EngineLevel& s) {
  const int32_t before = s.count.ROUNDOFF_REMOVALS;
  if (s.sw.AXISYMMETRIC == 1) move_all<true>(s);
  else move_all<false>(s);
  check_uncovered(s, before);
}

namespace {

// A cell change of the first phase of the moves of the range of group `own`: brought into
// the index at once when the cell left is one of the group's (its list is the group's
// alone, and only this range moves its molecules' slot fields), the molecule added to
// the cell entered as well when that is one of the group's and its block has room; else
// filed under the groups of the cells left and entered, for the index to be brought up
// to it group by group.
void change_cell(EngineLevel& s, int32_t m, int32_t c, int32_t a, int32_t own, FarMoves& out) {
  const int32_t* group = s.team.GROUP_OF_CELL.data();
  const int32_t from = group[c], to = group[a];
  if (from == own) {
    DROP_FROM_CELL(s, c, m);
    if (!(to == own && add_within_block(s, a, m))) out.entering[static_cast<size_t>(to)].push_back({m, c, a});
    return;
  }
  out.leaving[static_cast<size_t>(from)].push_back({m, c, a});
  out.entering[static_cast<size_t>(to)].push_back({m, c, a});
}

}  // namespace

void move_far_in_range(EngineLevel& s, int32_t first, int32_t last, int32_t own, FarMoves& out) {
  EngineState& e = s.eng;
  const bool axi = s.sw.AXISYMMETRIC == 1, weighted = axi && s.sw.RADIAL_WEIGHTING == 1;
  const float now = s.clock.FLOW_TIME;
  int32_t due[DUE_CHUNK];
  for (int32_t from = first; from <= last; from += DUE_CHUNK) {
    const int32_t n = list_due_slots(s, now, from, std::min(last, from + DUE_CHUNK - 1), due);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t m = due[i];
      const int32_t c = e.MOL_IDX(MI_CELL, m);
      const float dt = 2.0f * e.CELL_COLLIDE(CC_HALF_INTERVAL, c);
      const float r0 = e.MOL_POS(2, m);
      const int32_t a = axi ? far_axi_end<true>(s, m, c, dt) : far_plane_end<true>(s, m, c, dt);
      if (a == 0) {
        out.other.push_back(m);
        continue;
      }
      e.MOL_TIME(m) += dt;
      out.moves += 1.0;
      if (a == LEFT_FLOW) {
        out.reweighted.push_back({m, LEFT_FLOW});
        continue;
      }
      if (a != c) {
        e.MOL_IDX(MI_CELL, m) = a;
        change_cell(s, m, c, a, own, out);
      }
      if (weighted) {
        const int32_t n = weight_ratio_copies(out.rf, radial_weight(s.cas, r0), radial_weight(s.cas, e.MOL_POS(2, m)));
        if (n != 1) out.reweighted.push_back({m, n});
      }
    }
  }
}

namespace {

// The changes of weight of the common axially symmetric moves, and the removals of the
// molecules that left the flow from far cells, in decreasing slot order over the ranges,
// so that each molecule still lies in its slot when its turn comes (a removal fills its
// slot with the last molecule, whose own change came before). The slots so filled are
// listed in `emptied`, in decreasing order.
void reweight_ranges(EngineLevel& s, const std::vector<FarMoves>& parts, std::vector<int32_t>& emptied) {
  emptied.clear();
  for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
    for (auto r = p->reweighted.rbegin(); r != p->reweighted.rend(); ++r) {
      int32_t m = r->molecule, status = 0;
      if (r->copies == LEFT_FLOW) {
        exit_flow(s, m, s.eng.MOL_IDX(MI_CELL, m));
        status = -1;
      } else {
        make_copies(s, m, s.eng.MOL_IDX(MI_CELL, m), r->copies, status);
      }
      if (status < 0) emptied.push_back(r->molecule);
    }
  }
}

// The other due molecules in increasing slot order, as the serial moves take them, and
// the slots filled by removals of the changes of weight: a removal fills its slot with
// the last molecule, which is moved there when still due; a listed slot beyond the count
// has lost its molecule so. Then the copies appended in the pass.
template <bool axi>
void finish_in_slot_order(EngineLevel& s, const std::vector<FarMoves>& parts, const std::vector<int32_t>& emptied) {
  const float now = s.clock.FLOW_TIME;
  const int32_t count = s.count.MOLECULE_COUNT;
  const int32_t replacements = s.count.ROUNDOFF_REMOVALS + std::max(count, 1000);
  int32_t lowest = count;
  auto visit = [&](int32_t slot) {
    if (slot <= s.count.MOLECULE_COUNT) move_slot<axi>(s, slot, now, lowest, replacements);
  };
  size_t left = emptied.size();
  for (const FarMoves& p : parts) {
    for (const int32_t slot : p.other) {
      while (left > 0 && emptied[left - 1] < slot) visit(emptied[--left]);
      visit(slot);
    }
  }
  while (left > 0) visit(emptied[--left]);
  for (int32_t m = lowest + 1; m <= s.count.MOLECULE_COUNT; ++m) {
    move_if_due<axi>(s, m, now);
    check_replacements(s, replacements);
  }
}

}  // namespace

void finish_moves(EngineLevel& s, const std::vector<FarMoves>& parts, std::vector<int32_t>& emptied) {
  for (const FarMoves& p : parts) s.count.TOTAL_MOVES += p.moves;
  const int32_t before = s.count.ROUNDOFF_REMOVALS;
  reweight_ranges(s, parts, emptied);
  if (s.sw.AXISYMMETRIC == 1) finish_in_slot_order<true>(s, parts, emptied);
  else finish_in_slot_order<false>(s, parts, emptied);
  check_uncovered(s, before);
}

ElementCrossing ELEMENT_CROSSING(const EngineLevel& s, int32_t e, float x0, float y0, float dx, float dy) {
  const GeometryState& g = s.geom;
  const float a = g.EL_DATA(ED_A, e), b = g.EL_DATA(ED_B, e), c = g.EL_DATA(ED_C, e);
  const float d = a * dx + b * dy;
  if (std::fabs(d) <= 1.0e-20f) return {};
  const float tt = -(a * x0 + b * y0 + c) / d;
  if (tt < 0.0f || tt >= 1.01f) return {};
  const int32_t p1 = g.EL_PTS(EP_FIRST, e);
  const float sfrac = g.EL_PTS(EP_ORIENTATION, e) == EP_ALONG_X ? (x0 + tt * dx - g.PT_X(p1)) / (-b) : (y0 + tt * dy - g.PT_Y(p1)) / a;
  if (sfrac < 0.0f || sfrac > 1.0f) return {};
  return {true, tt};
}

ElementCrossing ELEMENT_CROSSING_AXI(const EngineLevel& s, int32_t e, float x0, float r0, float dx, float dy, float dz,
                                     float& xc, float& yc, float& zc, float& rc) {
  const GeometryState& g = s.geom;
  const float a = g.EL_DATA(ED_A, e), b = g.EL_DATA(ED_B, e), c = g.EL_DATA(ED_C, e);
  const int32_t p1 = g.EL_PTS(EP_FIRST, e);
  auto point = [&](float tt) {
    xc = x0 + tt * dx;
    yc = r0 + tt * dy;
    zc = tt * dz;
    rc = std::sqrt(yc * yc + zc * zc);
  };
  if (std::fabs(b) <= 1.0e-6f) {  // an element at constant x: a disc or annulus
    const float d = a * dx;
    if (std::fabs(d) <= 1.0e-20f) return {};
    const float tt = -(a * x0 + c) / d;
    if (tt < 0.0f || tt >= 1.01f) return {};
    point(tt);
    const float sfrac = (rc - g.PT_Y(p1)) / a;
    if (sfrac >= 0.0f && sfrac <= 1.0f) return {true, tt};
    return {};
  }
  // A cone or cylinder a x + b r + c = 0 with r = sqrt(y^2 + z^2).
  const float ax = a * x0 + c;
  const float aa = (a * dx) * (a * dx) - b * b * (dy * dy + dz * dz);
  const float bb = ax * a * dx - b * b * dy * r0;
  const float cc = ax * ax - (b * r0) * (b * r0);
  const float q = bb * bb - aa * cc;
  if (q <= 0.0f || std::fabs(aa) <= 1.0e-20f) return {};
  const float root = std::sqrt(q);
  ElementCrossing best;
  for (float tt : {(-bb + root) / aa, (-bb - root) / aa}) {
    if (tt < 0.0f || tt >= 1.01f || (best.crosses && tt >= best.t)) continue;
    const float x = x0 + tt * dx;
    const float sfrac = (x - g.PT_X(p1)) / (-b);
    if (sfrac > 0.0f && sfrac < 1.0f) best = {true, tt};
  }
  if (best.crosses) point(best.t);
  return best;
}

SideReach SIDE_CHECK(EngineLevel& s, int32_t m, float& x1, float dx, float& y1, float dy) {
  const CaseParams& p = s.cas;
  const float tol = s.geom.GEOMETRY_TOLERANCE;
  const float x0 = x1 - dx, y0 = y1 - dy;
  bool leaving = false;
  SideReach r;
  // One side: crossed when the end is at or beyond it; a plane of symmetry reflects.
  auto side = [&](bool crossed, SideType type, float plane, float start, float d, float& end, int32_t comp) {
    if (!crossed) return;
    if (type != SideType::Symmetry) {
      if (r.fraction > 1.0f) leaving = true;
      return;
    }
    const float g = (plane - start) / d;
    if (g >= r.fraction) return;
    r.outcome = SideOutcome::Symmetry;
    r.fraction = g < 1.0e-5f ? 1.0e-5f : g;
    end = plane;
    s.eng.MOL_VEL(comp, m) = -s.eng.MOL_VEL(comp, m);
  };
  side(x1 <= p.XMIN, s.sw.SIDE_TYPE[SIDE_MIN_X], p.XMIN + tol, x0, dx, x1, MV_U);
  side(x1 >= p.XMAX, s.sw.SIDE_TYPE[SIDE_MAX_X], p.XMAX - tol, x0, dx, x1, MV_U);
  side(y1 <= p.YMIN, s.sw.SIDE_TYPE[SIDE_MIN_Y], p.YMIN + tol, y0, dy, y1, MV_V);
  side(y1 >= p.YMAX, s.sw.SIDE_TYPE[SIDE_MAX_Y], p.YMAX - tol, y0, dy, y1, MV_V);
  if (leaving) r.outcome = SideOutcome::Exit;
  return r;
}

SideReach SIDE_CHECK_AXI(EngineLevel& s, int32_t m, float x1, float dx, float r1, float r0, float DT) {
  const CaseParams& p = s.cas;
  const float tol = s.geom.GEOMETRY_TOLERANCE;
  const float x0 = x1 - dx;
  const float v = s.eng.MOL_VEL(MV_V, m), w = s.eng.MOL_VEL(MV_W, m);
  bool leaving = false;
  SideReach r;
  auto check = [&](bool crossed, int32_t k, float g) {
    if (!crossed) return;
    if (s.sw.SIDE_TYPE[k] != SideType::Symmetry) {
      if (r.fraction > 1.0f) leaving = true;
      return;
    }
    if (g >= r.fraction) return;
    r.outcome = SideOutcome::Symmetry;
    r.fraction = g < 1.0e-5f ? 1.0e-5f : g;
    r.side = k;
  };
  // Time at which the radius reaches Y, as a fraction of DT (outward or inward root).
  auto radial = [&](float y, float sign) {
    const float q = v * v + w * w;
    const float qq = (v * r0) * (v * r0) - (r0 * r0 - y * y) * q;
    return (sign * std::sqrt(qq > 0.0f ? qq : 0.0f) - v * r0) / q / DT;
  };
  if (x1 <= p.XMIN) check(true, SIDE_MIN_X, (p.XMIN + tol - x0) / dx);
  if (x1 >= p.XMAX) check(true, SIDE_MAX_X, (p.XMAX - tol - x0) / dx);
  if (r1 <= p.YMIN) check(true, SIDE_MIN_Y, s.sw.SIDE_TYPE[SIDE_MIN_Y] == SideType::Symmetry ? radial(p.YMIN, -1.0f) : 0.0f);
  if (r1 >= p.YMAX) check(true, SIDE_MAX_Y, s.sw.SIDE_TYPE[SIDE_MAX_Y] == SideType::Symmetry ? radial(p.YMAX, 1.0f) : 0.0f);
  if (leaving) r.outcome = SideOutcome::Exit;
  return r;
}

}  // namespace kolv
