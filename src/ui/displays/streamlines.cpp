#include "ui/displays/streamlines.h"

#include <cmath>

#include "geometry/cell_location.h"
#include "ui/toolkit/canvas.h"

namespace kolv {

namespace {

// The active cell, whose row of VAR holds the flow, at a point; 0 when there is none.
int32_t flow_cell(const ResultsLevel& s, float x, float y) {
  int32_t n = 0;
  FIND_CELL(s, n, x, y);
  return n >= 1 ? s.geom.ICELL(2, n) : 0;
}

struct Velocity {
  float u, v;
};

class Tracer {
 public:
  Tracer(const ResultsLevel& s, float x0, float y0, Velocity start) : s_(s), x0_(x0), y0_(y0), start_(start) {
    along_x_ = !(std::fabs(start.u) < std::fabs(start.v));
    positive_ = along_x_ ? start.u > 0.0f : start.v > 0.0f;
  }

  // Traces with the flow (sense 1) or against it (-1) into `path`. False when a thinly
  // sampled slow cell was met, which ends the whole streamline.
  bool trace(float sense, std::vector<FlowPoint>& path) const {
    FlowPoint p{x0_, y0_};
    Velocity u{sense * start_.u, sense * start_.v};
    path.push_back(p);
    for (int32_t n = 0; n < MAX_STREAMLINE_STEPS; ++n) {
      const FlowPoint from = p;
      Velocity next = u;
      for (int pass = 0; pass < 2; ++pass) {
        const Velocity mean{0.5f * (u.u + next.u), 0.5f * (u.v + next.v)};
        FlowPoint c;
        if (!step(from, mean, c)) return true;
        if (!inside_section(c)) return true;
        const int32_t cell = flow_cell(s_, c.x, c.y);
        if (cell == 0) return true;
        if (thin_and_slow(cell)) return false;
        next = {sense * s_.res.VAR(V_U, cell), sense * s_.res.VAR(V_V, cell)};
        if (!ahead(c, sense)) return true;
        p = c;
      }
      u = next;
      path.push_back(p);
    }
    return true;
  }

 private:
  // One cell width in x, or one cell height in y, along the larger velocity component;
  // false when the two components are equal in size (no direction to prefer).
  bool step(const FlowPoint& from, const Velocity& v, FlowPoint& to) const {
    const float au = std::fabs(v.u), av = std::fabs(v.v);
    if (au == av) return false;
    if (au > av) {
      const float dx = s_.geom.CELL_WIDTH_X;
      to = {from.x + std::copysign(dx, v.u), from.y + v.v * (dx / au)};
    } else {
      const float dy = s_.geom.CELL_WIDTH_Y;
      to = {from.x + v.u * (dy / av), from.y + std::copysign(dy, v.v)};
    }
    return true;
  }

  bool inside_section(const FlowPoint& p) const {
    const CaseParams& c = s_.cas;
    return p.x >= c.XMIN && p.x <= c.XMAX && p.y >= c.YMIN && p.y <= c.YMAX;
  }

  // Too few samples for the cell's velocity to mean much, and hardly any flow.
  bool thin_and_slow(int32_t cell) const {
    const float n = s_.res.VAR(V_SAMPLED, cell);
    return !(n > 2.0f * static_cast<float>(s_.count.SAMPLE_COUNT)) && (n < 41.0f || !(s_.res.VAR(V_MACH, cell) > 0.05f));
  }

  // The point lies beyond the start in the main direction (sense 1) or before it (-1).
  bool ahead(const FlowPoint& p, float sense) const {
    const float d = along_x_ ? p.x - x0_ : p.y - y0_;
    return sense * (positive_ ? d : -d) > 0.0f;
  }

  const ResultsLevel& s_;
  float x0_, y0_;
  Velocity start_;
  bool along_x_ = true, positive_ = true;
};

}  // namespace

int32_t usable_cell(const ResultsLevel& s, float x, float y) {
  // The cell search gives the border cells for points beyond the section.
  const CaseParams& p = s.cas;
  if (x < p.XMIN || x > p.XMAX || y < p.YMIN || y > p.YMAX) return 0;
  const int32_t cell = flow_cell(s, x, y);
  if (cell == 0) return 0;
  const float n = s.res.VAR(V_SAMPLED, cell);
  return n > 2.0f * static_cast<float>(s.count.SAMPLE_COUNT) || n > 40.0f ? cell : 0;
}

StreamlineTrace trace_streamline(const ResultsLevel& s, float x0, float y0) {
  StreamlineTrace t;
  const int32_t cell = usable_cell(s, x0, y0);
  if (cell == 0) return t;
  const Tracer tracer(s, x0, y0, {s.res.VAR(V_U, cell), s.res.VAR(V_V, cell)});
  if (tracer.trace(1.0f, t.forward)) tracer.trace(-1.0f, t.backward);
  return t;
}

bool select_flow_plot(const ResultsLevel& s, Canvas& c) {
  const DisplayState& d = s.display;
  if (!(d.PLOT_X_RIGHT > d.PLOT_X_LEFT && d.PLOT_Y_TOP > d.PLOT_Y_BOTTOM)) return false;
  c.set_area(0.5f, 0.1f, 1.0f, 0.6f);
  c.set_user_range(d.PLOT_X_LEFT, d.PLOT_Y_BOTTOM, d.PLOT_X_RIGHT, d.PLOT_Y_TOP);
  return true;
}

void draw_streamline(const ResultsLevel& s, Canvas& c, float x0, float y0) {
  const StreamlineTrace t = trace_streamline(s, x0, y0);
  const bool mirrored = s.display.DISPLAY_HALF == HALF_LOWER;
  const float flip = s.cas.YMIN + s.cas.YMAX;
  c.select_colour(0);
  for (const std::vector<FlowPoint>* half : {&t.forward, &t.backward}) {
    if (half->size() < 2) continue;
    auto plotted_y = [&](const FlowPoint& p) { return mirrored ? flip - p.y : p.y; };
    c.move_to(half->front().x, plotted_y(half->front()));
    for (size_t k = 1; k < half->size(); ++k) c.line_to((*half)[k].x, plotted_y((*half)[k]));
  }
}

void draw_stored_streamlines(const ResultsLevel& s, Canvas& c) {
  const DisplayState& d = s.display;
  for (int32_t k = 0; k < d.STREAMLINE_COUNT && k < MAX_STREAMLINES; ++k)
    draw_streamline(s, c, d.STREAMLINE_X[k], d.STREAMLINE_Y[k]);
}

bool store_streamline_start(DisplayState& d, float x, float y) {
  if (d.STREAMLINE_COUNT >= MAX_STREAMLINES) return false;
  d.STREAMLINE_X[d.STREAMLINE_COUNT] = x;
  d.STREAMLINE_Y[d.STREAMLINE_COUNT] = y;
  ++d.STREAMLINE_COUNT;
  return true;
}

}  // namespace kolv
