#include "geometry/surface_geometry.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case/gas_models.h"
#include "core/errors.h"
#include "geometry/line.h"

namespace kolv {

namespace {

struct Vec {
  float x, y;
};

// Working data of one surface point: the normals of the elements that end and start
// there (unnormalised for real elements, unit for the imaginary end elements), the
// turning angle between them and the corners of the outer edge of the surface region.
struct PointWork {
  Vec in{0, 0}, out{0, 0};
  float theta = 0;
  int32_t outer_count = 0;
  Vec outer[GeometryState::MAX_FAN_DIVISIONS + 1];
};

// An imaginary end element of an open surface: its unit normal and the side it crosses
// (1 x = XMIN, 2 x = XMAX, 3 y = YMIN, 4 y = YMAX).
struct EndElement {
  Vec normal{0, 0};
  int32_t side = 0;
};

[[noreturn]] void geometry_error(GeometryLevel& s, const std::string& text) {
  s.report->message_box(text, "Geometry Error in Data", Icon::Stop);
  throw FatalError("VESKD.DAT: " + text);
}

std::string surface_number(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

bool on_boundary(const GeometryLevel& s, float x, float y) {
  const float tol = s.geom.GEOMETRY_TOLERANCE;
  return std::fabs(x - s.cas.XMIN) < tol || std::fabs(x - s.cas.XMAX) < tol ||
         std::fabs(y - s.cas.YMIN) < tol || std::fabs(y - s.cas.YMAX) < tol;
}

// The per-surface point and element offsets, the displacement lists of the grid and the
// cell layer table, filled by the surface geometry and the cell structure.
void allocate_geometry_tables(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const int32_t ns = s.cas.SURFACE_COUNT;
  if (ns > 0) {
    allocate_or_fail("ALLOCATE", "NUMBER OF SURFACES", [&] {
      g.SURF_POINT_OFFSET.allocate({2, ns});
      g.SURF_ELEMENT_COUNT.allocate({2, ns});
    });
  }
  allocate_or_fail("ALLOCATE", "NDISP", [&] { g.NDISP.allocate({4, std::max(s.cas.X_DIVISIONS, s.cas.Y_DIVISIONS)}); });
  allocate_or_fail("ALLOCATE", "NUMBER OF SPECIES", [&] { g.LAYER_TABLE.allocate({1000, ns}); });
}

void set_grid_quantities(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.FLOW_WIDTH = s.cas.XMAX - s.cas.XMIN;
  g.FLOW_HEIGHT = s.cas.YMAX - s.cas.YMIN;
  g.CELL_WIDTH_X = g.FLOW_WIDTH / static_cast<float>(s.cas.X_DIVISIONS);
  g.CELL_WIDTH_Y = g.FLOW_HEIGHT / static_cast<float>(s.cas.Y_DIVISIONS);
  g.GRID_CELL_COUNT = s.cas.X_DIVISIONS * s.cas.Y_DIVISIONS;
  g.GEOMETRY_TOLERANCE = 3.0E-5f * (g.CELL_WIDTH_X + g.CELL_WIDTH_Y);
  g.FAN_ANGLE = phys::PI / 9.0f;
}

// Counts and offsets of points and elements, and the open/closed decision.
void classify_surfaces(GeometryLevel& s) {
  GeometryState& g = s.geom;
  const int32_t ns = s.cas.SURFACE_COUNT;
  g.POINT_COUNT = 0;
  g.ELEMENT_COUNT = 0;
  for (int32_t sf = 1; sf <= ns; ++sf) {
    const int32_t n = s.surf.SURF_POINT_COUNT(sf);
    g.SURF_POINT_OFFSET(1, sf) = g.POINT_COUNT;
    g.SURF_ELEMENT_COUNT(1, sf) = n - 1;
    g.SURF_ELEMENT_COUNT(2, sf) = g.ELEMENT_COUNT;
    g.POINT_COUNT += n;
    g.ELEMENT_COUNT += n - 1;
    const float x1 = s.surf.XSI(1, sf), y1 = s.surf.YSI(1, sf), xn = s.surf.XSI(n, sf), yn = s.surf.YSI(n, sf);
    if (on_boundary(s, x1, y1) && on_boundary(s, xn, yn)) {
      g.SURF_POINT_OFFSET(2, sf) = 0;
    } else if (std::sqrt((xn - x1) * (xn - x1) + (yn - y1) * (yn - y1)) < 2.0f * g.GEOMETRY_TOLERANCE) {
      g.SURF_POINT_OFFSET(2, sf) = 1;
    } else {
      geometry_error(s, "Surface" + surface_number(sf) +
                            " is neither open or closed!  (A closed surface requires coincident "
                            "endpoints. Open surface must begin and end on a boundary.)");
    }
    for (int32_t i = 1; i < n; ++i)
      if (s.surf.XSI(i, sf) == s.surf.XSI(i + 1, sf) && s.surf.YSI(i, sf) == s.surf.YSI(i + 1, sf))
        geometry_error(s, "Surface" + surface_number(sf) + " has coincident points" + surface_number(i) +
                              " and" + surface_number(i + 1) + " (a surface element needs a length).");
  }
}

void build_points_and_elements(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.PT_X.allocate({g.POINT_COUNT});
  g.PT_Y.allocate({g.POINT_COUNT});
  g.PT_SURF.allocate({g.POINT_COUNT});
  g.EL_PTS.allocate({3, g.ELEMENT_COUNT});
  g.EL_DATA.allocate({9, g.ELEMENT_COUNT});
  g.EL_SIDE1.allocate({3, g.ELEMENT_COUNT});
  g.EL_SIDE2.allocate({3, g.ELEMENT_COUNT});
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf) {
    const int32_t p0 = g.SURF_POINT_OFFSET(1, sf);
    const int32_t e0 = g.SURF_ELEMENT_COUNT(2, sf);
    for (int32_t i = 1; i <= s.surf.SURF_POINT_COUNT(sf); ++i) {
      g.PT_X(p0 + i) = s.surf.XSI(i, sf);
      g.PT_Y(p0 + i) = s.surf.YSI(i, sf);
      g.PT_SURF(p0 + i) = sf;
    }
    for (int32_t i = 1; i < s.surf.SURF_POINT_COUNT(sf); ++i) {
      const int32_t e = e0 + i, p1 = p0 + i, p2 = p0 + i + 1;
      const float x1 = g.PT_X(p1), y1 = g.PT_Y(p1), x2 = g.PT_X(p2), y2 = g.PT_Y(p2);
      g.EL_PTS(EP_FIRST, e) = p1;
      g.EL_PTS(EP_SECOND, e) = p2;
      g.EL_PTS(EP_ORIENTATION, e) = std::fabs(y2 - y1) <= std::fabs(x2 - x1) ? EP_ALONG_X : EP_ALONG_Y;
      set_line(g.EL_DATA, e, x1, y1, x2, y2);
      const float a = g.EL_DATA(ED_A, e), b = g.EL_DATA(ED_B, e);
      const float len = std::sqrt(a * a + b * b);
      g.EL_DATA(ED_LENGTH, e) = len;
      g.EL_DATA(ED_NX, e) = a / len;
      g.EL_DATA(ED_NY, e) = b / len;
      g.EL_DATA(ED_AREA, e) = s.sw.AXISYMMETRIC == 1 ? phys::PI * (y1 + y2) * len : len;
      g.EL_DATA(ED_DISTANCE, e) = i == 1 ? 0.5f * len : g.EL_DATA(ED_DISTANCE, e - 1) + 0.5f * (g.EL_DATA(ED_LENGTH, e - 1) + len);
      g.EL_DATA(ED_TEMPERATURE, e) = s.surf.SURF_TEMP(sf);
    }
  }
}

// The imaginary element before the first point (before = true) or after the last point
// of an open surface; a point in a corner of the working section takes the last side
// that matches, in the order x = XMIN, x = XMAX, y = YMIN, y = YMAX.
EndElement end_element(const GeometryLevel& s, float x, float y, bool before) {
  const float tol = s.geom.GEOMETRY_TOLERANCE;
  const float sign = before ? 1.0f : -1.0f;
  EndElement end;
  if (std::fabs(x - s.cas.XMIN) < tol) end = {{0, -sign}, 1};
  if (std::fabs(x - s.cas.XMAX) < tol) end = {{0, sign}, 2};
  if (std::fabs(y - s.cas.YMIN) < tol) end = {{sign, 0}, 3};
  if (std::fabs(y - s.cas.YMAX) < tol) end = {{-sign, 0}, 4};
  return end;
}

// The end point of an open surface moved by the depth along the imaginary normal, its
// coordinate across the side taken exactly on the side.
Vec end_offset(const GeometryLevel& s, float x, float y, float depth, const EndElement& end) {
  Vec p{x + depth * end.normal.x, y + depth * end.normal.y};
  switch (end.side) {
    case SIDE_MIN_X: p.x = s.cas.XMIN; break;
    case SIDE_MAX_X: p.x = s.cas.XMAX; break;
    case SIDE_MIN_Y: p.y = s.cas.YMIN; break;
    case SIDE_MAX_Y: p.y = s.cas.YMAX; break;
  }
  return p;
}

Vec unit(Vec v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return {v.x / len, v.y / len};
}

// The unit vector v with v.u1 = c1 and v.u2 = c2 (u1, u2 unit normals); when the normals
// are parallel or opposite, u1 turned anticlockwise by acos(c1).
Vec direction(Vec u1, Vec u2, float c1, float c2) {
  const float cross = u1.x * u2.y - u1.y * u2.x;
  if (std::fabs(cross) <= 1.0E-5f) {
    float angle = std::atan2(u1.y, u1.x) + std::acos(c1);
    if (angle < 0.0f) angle += phys::TWO_PI;
    if (angle >= phys::TWO_PI) angle -= phys::TWO_PI;
    return {std::cos(angle), std::sin(angle)};
  }
  return {(c1 * u2.y - u1.y * c2) / cross, (u1.x * c2 - c1 * u2.x) / cross};
}

// Normals in and out of every point of surface sf, the turning angles and outer points.
void build_outer_points(GeometryLevel& s, int32_t sf, std::vector<PointWork>& pw) {
  const GeometryState& g = s.geom;
  const int32_t n = s.surf.SURF_POINT_COUNT(sf);
  const int32_t p0 = g.SURF_POINT_OFFSET(1, sf);
  const int32_t e0 = g.SURF_ELEMENT_COUNT(2, sf);
  const bool closed = g.SURF_POINT_OFFSET(2, sf) == 1;
  const float depth = s.surf.SURF_DEPTH(sf);
  const float fan = g.FAN_ANGLE;
  const EndElement first = closed ? EndElement{} : end_element(s, g.PT_X(p0 + 1), g.PT_Y(p0 + 1), true);
  const EndElement last = closed ? EndElement{} : end_element(s, g.PT_X(p0 + n), g.PT_Y(p0 + n), false);
  auto normal = [&](int32_t e) { return Vec{g.EL_DATA(ED_A, e0 + e), g.EL_DATA(ED_B, e0 + e)}; };

  for (int32_t i = 1; i <= n; ++i) {
    PointWork& w = pw[p0 + i];
    if (closed && i == 1) continue;  // the last point carries the corner
    w.in = i > 1 ? normal(i - 1) : first.normal;
    w.out = i < n ? normal(i) : (closed ? normal(1) : last.normal);
    w.theta = std::atan2(w.in.x * w.out.y - w.in.y * w.out.x, w.in.x * w.out.x + w.in.y * w.out.y);
    const float px = g.PT_X(p0 + i), py = g.PT_Y(p0 + i);
    const Vec u1 = unit(w.in), u2 = unit(w.out);
    const bool open_first = !closed && i == 1, open_last = !closed && i == n;
    if (w.theta > fan) {
      const int32_t sectors = std::min(static_cast<int32_t>(w.theta / fan), GeometryState::MAX_FAN_DIVISIONS);
      const float rest = w.theta - static_cast<float>(sectors) * fan;
      const float shift = open_first ? 0.0f : (open_last ? rest : 0.5f * rest);
      w.outer_count = sectors + 1;
      for (int32_t k = 1; k <= sectors + 1; ++k) {
        const float phi = static_cast<float>(k - 1) * fan + shift;
        const Vec v = direction(u1, u2, std::cos(phi), std::cos(w.theta - phi));
        w.outer[k - 1] = {px + depth * v.x, py + depth * v.y};
      }
      continue;
    }
    w.outer_count = 1;
    if (open_first) {
      w.outer[0] = end_offset(s, px, py, depth, first);
    } else if (open_last) {
      w.outer[0] = end_offset(s, px, py, depth, last);
    } else {
      const Vec a{px + depth * u1.x, py + depth * u1.y}, b{px + depth * u2.x, py + depth * u2.y};
      if (std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) < g.GEOMETRY_TOLERANCE) {
        w.outer[0] = b;
      } else {
        const float c = std::cos(0.5f * std::fabs(w.theta));
        const Vec v = direction(u1, u2, c, c);
        w.outer[0] = {px + depth * v.x, py + depth * v.y};
      }
    }
  }
}

// The start and end side lines of every element's strip, and the vertex groups.
void set_side_lines_and_vertex_groups(GeometryLevel& s, const std::vector<PointWork>& pw) {
  GeometryState& g = s.geom;
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf) {
    const int32_t n = s.surf.SURF_POINT_COUNT(sf);
    const int32_t p0 = g.SURF_POINT_OFFSET(1, sf);
    const bool closed = g.SURF_POINT_OFFSET(2, sf) == 1;
    for (int32_t i = 1; i < n; ++i) {
      const int32_t e = g.SURF_ELEMENT_COUNT(2, sf) + i, p1 = p0 + i, p2 = p0 + i + 1;
      const PointWork& start = pw[closed && i == 1 ? p0 + n : p1];
      const Vec o1 = start.outer[start.outer_count - 1];
      set_line(g.EL_SIDE1, e, o1.x, o1.y, g.PT_X(p1), g.PT_Y(p1));
      const Vec o2 = pw[p2].outer[0];
      set_line(g.EL_SIDE2, e, g.PT_X(p2), g.PT_Y(p2), o2.x, o2.y);
    }
  }
  g.VERTEX_GROUP_COUNT = 0;
  for (int32_t p = 1; p <= g.POINT_COUNT; ++p)
    if (pw[p].outer_count > 1) g.VERTEX_GROUP_COUNT += pw[p].outer_count - 1;
  g.VG_PT.allocate({g.VERTEX_GROUP_COUNT});
  g.VG_SIDE1.allocate({3, g.VERTEX_GROUP_COUNT});
  g.VG_SIDE2.allocate({3, g.VERTEX_GROUP_COUNT});
  int32_t v = 0;
  for (int32_t p = 1; p <= g.POINT_COUNT; ++p) {
    for (int32_t k = 1; k < pw[p].outer_count; ++k) {
      ++v;
      g.VG_PT(v) = p;
      set_line(g.VG_SIDE1, v, pw[p].outer[k - 1].x, pw[p].outer[k - 1].y, g.PT_X(p), g.PT_Y(p));
      set_line(g.VG_SIDE2, v, g.PT_X(p), g.PT_Y(p), pw[p].outer[k].x, pw[p].outer[k].y);
    }
  }
}

struct EntrySegment {
  float x1, y1, x2, y2;
  int32_t side;
};

// Where an open surface starts (start = true) or ends on a side, as a coordinate along it.
struct Cut {
  float at;
  bool start;
  bool taken;
};

// The entry segments of one stream side, walked clockwise round the working section so
// that the flow lies on their right: from each stretch's beginning to the start of a
// surface, and from the end of the last surface to the far end of the side.
void entry_segments_of_side(const GeometryLevel& s, int32_t side, std::vector<Cut>& cuts, std::vector<EntrySegment>& out) {
  const GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  const float tol = g.GEOMETRY_TOLERANCE;
  const bool along_y = side == SIDE_MIN_X || side == SIDE_MAX_X;
  const bool minimum = side == SIDE_MIN_X || side == SIDE_MIN_Y;
  const float at = side == SIDE_MIN_X ? c.XMIN : side == SIDE_MAX_X ? c.XMAX : side == SIDE_MIN_Y ? c.YMIN : c.YMAX;
  const float line = minimum ? at + tol : at - tol;
  const float from = side == SIDE_MIN_X ? c.YMIN : side == SIDE_MAX_X ? c.YMAX : side == SIDE_MIN_Y ? c.XMAX : c.XMIN;
  const float to = side == SIDE_MIN_X ? c.YMAX : side == SIDE_MAX_X ? c.YMIN : side == SIDE_MIN_Y ? c.XMIN : c.XMAX;
  const float dir = to > from ? 1.0f : -1.0f;
  cuts.clear();
  auto cut_at = [&](int32_t p, bool start) {
    const float across = along_y ? g.PT_X(p) : g.PT_Y(p);
    if (std::fabs(across - at) < tol) cuts.push_back({along_y ? g.PT_Y(p) : g.PT_X(p), start, false});
  };
  for (int32_t sf = 1; sf <= c.SURFACE_COUNT; ++sf) {
    if (g.SURF_POINT_OFFSET(2, sf) == 1) continue;
    cut_at(g.SURF_POINT_OFFSET(1, sf) + 1, true);
    cut_at(g.SURF_POINT_OFFSET(1, sf) + s.surf.SURF_POINT_COUNT(sf), false);
  }
  auto add = [&](float a1, float a2) {
    out.push_back(along_y ? EntrySegment{line, a1, line, a2, side} : EntrySegment{a1, line, a2, line, side});
  };
  if (cuts.empty()) add(from, to);
  float cur = from;
  for (size_t taken = 0; taken < cuts.size(); ++taken) {
    Cut* next = nullptr;
    for (Cut& cut : cuts)
      if (!cut.taken && (next == nullptr || dir * cut.at < dir * next->at)) next = &cut;
    if (next->start) add(cur, next->at);
    cur = next->at;
    next->taken = true;
    if (taken + 1 == cuts.size() && !next->start) add(next->at, to);
  }
}

void set_entry_segments(GeometryLevel& s) {
  GeometryState& g = s.geom;
  std::vector<EntrySegment> entrt;  // room for 2 SURFACE_COUNT + 4 segments
  entrt.reserve(static_cast<size_t>(2 * s.cas.SURFACE_COUNT + 4));
  std::vector<Cut> cuts;
  for (int32_t side = SIDE_MIN_X; side <= SIDE_MAX_Y; ++side)
    if (s.sw.SIDE_TYPE[side] == SideType::Stream) entry_segments_of_side(s, side, cuts, entrt);
  g.ENTRY_SEGMENT_COUNT = static_cast<int32_t>(entrt.size());
  g.ENTR.allocate({5, g.ENTRY_SEGMENT_COUNT});
  g.ENTR_SIDE.allocate({g.ENTRY_SEGMENT_COUNT});
  for (int32_t k = 1; k <= g.ENTRY_SEGMENT_COUNT; ++k) {
    const EntrySegment& seg = entrt[static_cast<size_t>(k - 1)];
    g.ENTR(1, k) = seg.x1;
    g.ENTR(2, k) = seg.y1;
    g.ENTR(3, k) = seg.x2;
    g.ENTR(4, k) = seg.y2;
    if (seg.side <= 2)
      g.ENTR(5, k) = s.sw.AXISYMMETRIC == 1 ? seg.y2 * seg.y2 - seg.y1 * seg.y1 : seg.y2 - seg.y1;
    else
      g.ENTR(5, k) = seg.x2 - seg.x1;
    g.ENTR_SIDE(k) = seg.side;
  }
}

}  // namespace

void set_wall_models(GeometryLevel& s) {
  GeometryState& g = s.geom;
  g.SURF_WALL_MODEL.allocate({s.cas.SURFACE_COUNT});
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf) g.SURF_WALL_MODEL(sf) = wall_model_of(s.surf.SURF_TEMP(sf));
}

void SET_SURFACE_GEOMETRY(GeometryLevel& s) {
  allocate_geometry_tables(s);
  set_grid_quantities(s);
  classify_surfaces(s);
  build_points_and_elements(s);
  set_wall_models(s);
  s.report->keep_alive();
  std::vector<PointWork> pw(static_cast<size_t>(s.geom.POINT_COUNT + 1));
  for (int32_t sf = 1; sf <= s.cas.SURFACE_COUNT; ++sf) build_outer_points(s, sf, pw);
  set_side_lines_and_vertex_groups(s, pw);
  set_entry_segments(s);
  if (s.cas.SURFACE_COUNT > 0) {
    s.surf.XSI.release();
    s.surf.YSI.release();
  }
  s.report->keep_alive();
}

}  // namespace kolv
