#include "ui/wizard/wizard_drawing.h"

#include <algorithm>
#include <cmath>

#include "results/results_state.h"
#include "core/textio.h"

namespace kolv {

namespace {

constexpr float TWO_PI = 2.0f * phys::PI;
constexpr int SECTION_COLOUR = 1;  // dark blue

// The colours of the first eight surfaces, defined on the palette entries 31 s.
constexpr uint8_t SURFACE_RGB[8][3] = {{255, 255, 0},  {255, 96, 64},  {0, 220, 255},   {255, 64, 255},
                                       {64, 255, 64}, {255, 170, 0}, {255, 255, 255}, {255, 150, 200}};

// The limits of one coordinate on a row of the section's legend.
void limits_row(Canvas& c, int y, const char* name, float lo, float hi, const char* unit) {
  y = std::min(y, 10000 - c.text_height());  // the last row stays inside the window
  c.text(5000, y, name);
  c.text(6000, y, format_fortran(lo, "(G12.6)"));
  c.text(7000, y, "to");
  c.text(7700, y, format_fortran(hi, "(G12.6)"));
  c.text(9000, y, unit);
}

}  // namespace

int surface_colour(int32_t s) { return 31 * ((s - 1) % 8 + 1); }

void draw_working_section(Canvas& c, const CaseInput& in, const EntryUnits& units) {
  for (int k = 0; k < 8; ++k) c.define_colour(31 * (k + 1), SURFACE_RGB[k][0], SURFACE_RGB[k][1], SURFACE_RGB[k][2]);
  c.set_area(0.5f, 0.1f, 1.0f, 0.6f);
  // Equal scales across and up, so that arcs stay round: the longer side of the section
  // (relative to the area's shape) gets a margin of 5 % at each end.
  const float aspect = 0.5f * static_cast<float>(c.width()) / (0.5f * static_cast<float>(std::max(c.height(), 1)));
  const float w = in.xmax - in.xmin, h = in.ymax - in.ymin;
  const float xc = 0.5f * (in.xmin + in.xmax), yc = 0.5f * (in.ymin + in.ymax);
  const float half_w = w / h > aspect ? 0.55f * w : 0.55f * h * aspect;
  const float half_h = half_w / aspect;
  c.set_user_range(xc - half_w, yc - half_h, xc + half_w, yc + half_h);
  c.set_fill(true);
  c.select_colour(SECTION_COLOUR);
  c.rectangle(in.xmin, in.ymin, in.xmax, in.ymax);

  c.set_text_colours(15, 0);
  c.text(5000, 9300, " WORKING SECTION ");
  c.text(6800, 9300, "Arrows point to flow side of surface");
  const char* unit = units.length_word();
  limits_row(c, 9600, "x from", units.length_entry(in.xmin), units.length_entry(in.xmax), unit);
  limits_row(c, 9900, "y from", units.length_entry(in.ymin), units.length_entry(in.ymax), unit);
}

void draw_segment(Canvas& c, const Segment& seg, int colour) {
  c.select_colour(colour);
  if (seg.type == 1) {
    c.line(seg.xs, seg.ys, seg.xe, seg.ye);
    const float dx = seg.xe - seg.xs, dy = seg.ye - seg.ys;
    const float mx = seg.xs + 0.5f * dx, my = seg.ys + 0.5f * dy;
    c.arrow(mx, my, mx + 0.2f * dy, my - 0.2f * dx);
    return;
  }
  const float r = std::hypot(seg.xs - seg.xc, seg.ys - seg.yc);
  const float a1 = std::atan2(seg.ys - seg.yc, seg.xs - seg.xc);
  float sweep = std::atan2(seg.ye - seg.yc, seg.xe - seg.xc) - a1;
  // Clockwise arcs sweep a negative angle, anticlockwise ones a positive angle; an arc
  // whose ends coincide is a whole circle.
  if (seg.type == 2) {
    while (sweep >= 0.0f) sweep -= TWO_PI;
  } else {
    while (sweep <= 0.0f) sweep += TWO_PI;
  }
  const int chords = static_cast<int>(40.0f * std::fabs(sweep) + 1.0f);
  c.move_to(seg.xs, seg.ys);
  for (int i = 1; i <= chords; ++i) {
    const float a = a1 + sweep * static_cast<float>(i) / static_cast<float>(chords);
    c.line_to(seg.xc + r * std::cos(a), seg.yc + r * std::sin(a));
  }
  const float mid = a1 + 0.5f * sweep;
  const float f = 0.2f * std::fabs(sweep) / phys::PI;
  const float r_arrow = seg.type == 2 ? r * (1.0f - f) : r * (1.0f + f);
  c.arrow(seg.xc + r * std::cos(mid), seg.yc + r * std::sin(mid), seg.xc + r_arrow * std::cos(mid),
          seg.yc + r_arrow * std::sin(mid));
}

}  // namespace kolv
