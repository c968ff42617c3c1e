#pragma once
// Small cases for the geometry tests, set up by hand as the case data reader would.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "case/case_data.h"
#include "run/state.h"
#include "geometry/cell_structure.h"
#include "geometry/surface_geometry.h"

namespace kolv::testing {

using Points = std::vector<std::pair<double, double>>;

struct SurfaceSpec {
  Points pts;
  float depth = 0.15f;
  int32_t layers = 3;
  int32_t ratio = 2;
};

struct CaseSpec {
  float xmin = -1, xmax = 1, ymin = -1, ymax = 1;
  int32_t nx = 20, ny = 20;
  int32_t axi = 0;
  int32_t sides[4] = {3, 3, 3, 3};
  std::vector<SurfaceSpec> surfaces;
};

inline std::unique_ptr<State> make_case(const CaseSpec& c) {
  auto s = std::make_unique<State>();
  s->cas.XMIN = c.xmin;
  s->cas.XMAX = c.xmax;
  s->cas.YMIN = c.ymin;
  s->cas.YMAX = c.ymax;
  s->cas.X_DIVISIONS = c.nx;
  s->cas.Y_DIVISIONS = c.ny;
  s->sw.AXISYMMETRIC = c.axi;
  for (int k = 0; k < 4; ++k) s->sw.SIDE_TYPE[k + 1] = static_cast<SideType>(c.sides[k]);
  const int32_t ns = static_cast<int32_t>(c.surfaces.size());
  s->cas.SURFACE_COUNT = ns;
  if (ns == 0) return s;
  SurfaceInput& surf = s->surf;
  int32_t max_pts = 0, max_layers = 0;
  for (const SurfaceSpec& sf : c.surfaces) {
    max_pts = std::max(max_pts, static_cast<int32_t>(sf.pts.size()));
    max_layers = std::max(max_layers, sf.layers);
  }
  surf.MAX_SURFACE_POINTS = max_pts;
  surf.MAX_CELL_LAYERS = max_layers;
  allocate_surface_input(surf, ns);
  surf.XSI.allocate({max_pts, ns});
  surf.YSI.allocate({max_pts, ns});
  surf.LAYER_WEIGHT.allocate({max_layers, ns});
  for (int32_t k = 1; k <= ns; ++k) {
    const SurfaceSpec& sf = c.surfaces[static_cast<size_t>(k - 1)];
    surf.SURF_POINT_COUNT(k) = static_cast<int32_t>(sf.pts.size());
    surf.SURF_TEMP(k) = 300.0f;
    surf.SURF_DEPTH(k) = sf.depth;
    surf.SURF_LAYERS(k) = sf.layers;
    surf.SURF_OUTER_RATIO(k) = sf.ratio;
    for (size_t i = 0; i < sf.pts.size(); ++i) {
      surf.XSI(static_cast<int32_t>(i) + 1, k) = static_cast<float>(sf.pts[i].first);
      surf.YSI(static_cast<int32_t>(i) + 1, k) = static_cast<float>(sf.pts[i].second);
    }
    surf.LAYER_WEIGHT(1, k) = sf.layers - 1;
    for (int32_t l = 2; l <= sf.layers; ++l) surf.LAYER_WEIGHT(l, k) = surf.LAYER_WEIGHT(l - 1, k) + sf.ratio - 1;
  }
  return s;
}

// A closed square body with anticlockwise points (flow outside).
inline Points square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// A closed circle of n elements, anticlockwise, its last point the first.
inline Points circle(double xc, double yc, double r, int n) {
  Points p;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * M_PI * k / n;
    p.push_back({xc + r * std::cos(a), yc + r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// Area of the polygon of the points (closed implicitly), positive when anticlockwise.
inline double polygon_area(const Points& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& [x1, y1] = p[i];
    const auto& [x2, y2] = p[(i + 1) % p.size()];
    a += x1 * y2 - x2 * y1;
  }
  return 0.5 * a;
}

// Volume of revolution about y = 0 of the polygon (Pappus: 2 pi times centroid y times area).
inline double polygon_revolution_volume(const Points& p) {
  double v = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& [x1, y1] = p[i];
    const auto& [x2, y2] = p[(i + 1) % p.size()];
    v += (y1 + y2) * (x1 * y2 - x2 * y1);
  }
  return M_PI / 3.0 * v;
}

inline double polygon_perimeter(const Points& p) {
  double l = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    l += std::hypot(p[i + 1].first - p[i].first, p[i + 1].second - p[i].second);
  return l;
}

// True when (x, y) lies inside the polygon of the points (even-odd rule).
inline bool inside_polygon(const Points& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const auto& [xi, yi] = p[i];
    const auto& [xj, yj] = p[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace kolv::testing
