#include "case/conversion.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/memory.h"
#include "case/gas_models.h"
#include "core/textio.h"

namespace kolv {

namespace {

constexpr float MAX_MEGABYTES = 30000.0f;  // 300 million molecules
constexpr int32_t MAX_SURFACES = 10000;
constexpr int32_t MAX_SEGMENTS = 1000000;
constexpr float MEGABYTE = 1048576.0f;

const char* const COORDINATE_NAMES[4] = {"the minimum x coordinate", "the maximum x coordinate",
                                         "the minimum y coordinate", "the maximum y coordinate"};

float read_coordinate(TextReader& in, const std::string& what) {
  return in.read_real_in(what, -case_limits::COORDINATE, case_limits::COORDINATE);
}

// A rejected consequence of the case data: names KOLV.DAT, the line of the item that
// caused it, the item and what it led to.
[[noreturn]] void refuse(const CaseInput& in, int line, const std::string& expected) {
  fail_input(in.file, line, expected);
}

// INT of a count that may be absurdly large: counts beyond any limit stay beyond it
// without overflowing an integer.
int32_t count_of(float v) { return v < 1.0e9f ? static_cast<int32_t>(v) : 1000000000; }

// The points of an arc farthest out in x and y: its ends and the points of its circle at
// the angles 0, pi/2, pi and 3 pi/2 that it sweeps over, in its own sense (a clockwise
// arc, type 2, turns through decreasing angles; an arc that ends where it starts is a
// full circle).
std::vector<SurfacePoint> arc_extremes(const Segment& seg) {
  std::vector<SurfacePoint> pts{{seg.xs, seg.ys}, {seg.xe, seg.ye}};
  const float r = std::hypot(seg.xs - seg.xc, seg.ys - seg.yc);
  const float a1 = arc_angle(seg.xs, seg.ys, seg.xc, seg.yc), a2 = arc_angle(seg.xe, seg.ye, seg.xc, seg.yc);
  const float sense = seg.type == 2 ? -1.0f : 1.0f;
  float sweep = std::fmod(sense * (a2 - a1) + 2.0f * phys::TWO_PI, phys::TWO_PI);
  if (sweep == 0.0f) sweep = phys::TWO_PI;
  for (int q = 0; q < 4; ++q) {
    const float angle = 0.25f * phys::TWO_PI * static_cast<float>(q);
    if (std::fmod(sense * (angle - a1) + 2.0f * phys::TWO_PI, phys::TWO_PI) <= sweep)
      pts.push_back({seg.xc + r * std::cos(angle), seg.yc + r * std::sin(angle)});
  }
  return pts;
}

// Refuses a segment with a point outside the working section (beyond its sides), at the
// line of its second point.
void check_segment_within(TextReader& in, const CaseInput& c, const Segment& seg, const std::string& of) {
  const std::vector<SurfacePoint> pts =
      seg.type == 1 ? std::vector<SurfacePoint>{{seg.xs, seg.ys}, {seg.xe, seg.ye}} : arc_extremes(seg);
  for (const SurfacePoint& p : pts)
    if (outside_section(p, {c.xmin, c.xmax, c.ymin, c.ymax}))
      in.reject("the points" + of + " within the working section from " + short_real(c.xmin) + " to " +
                short_real(c.xmax) + " in x and " + short_real(c.ymin) + " to " + short_real(c.ymax) +
                " in y, or on its sides (it reaches " + short_real(p.x) + " , " + short_real(p.y) + ")");
}

// The segment groups of one surface: "Segment k of surface s is a ..." and its values.
void read_segments(TextReader& in, const CaseInput& c, int32_t s, int32_t nseg, CaseSurface& surface) {
  for (int32_t k = 1; k <= nseg; ++k) {
    const std::string of = " of segment " + std::to_string(k) + " of surface " + std::to_string(s);
    Segment seg;
    in.skip_lines(1);
    seg.type = in.read_int("the type" + of);
    if (seg.type != 1 && seg.type != 2 && seg.type != -2)
      in.reject("the type" + of + ": 1 line, 2 or -2 arc (found " + std::to_string(seg.type) + ")");
    in.skip_lines(1);
    if (seg.type != 1) {
      in.skip_lines(1);
      seg.xc = read_coordinate(in, "the x of the centre" + of);
      in.skip_lines(1);
      seg.yc = read_coordinate(in, "the y of the centre" + of);
    }
    if (k == 1) {
      in.skip_lines(1);
      seg.xs = read_coordinate(in, "the x of the first point" + of);
      in.skip_lines(1);
      seg.ys = read_coordinate(in, "the y of the first point" + of);
    } else {
      seg.xs = surface.segments.back().xe;
      seg.ys = surface.segments.back().ye;
    }
    in.skip_lines(1);
    seg.xe = read_coordinate(in, "the x of the second point" + of);
    in.skip_lines(1);
    seg.ye = read_coordinate(in, "the y of the second point" + of);
    if (seg.type != 1) {
      // The general data reader builds the arc's points only when both ends are on one
      // circle about the centre.
      const float r1 = std::hypot(seg.xs - seg.xc, seg.ys - seg.yc), r2 = std::hypot(seg.xe - seg.xc, seg.ye - seg.yc);
      if (!(r1 > 0.0f && r2 / r1 >= 0.999f && r2 / r1 <= 1.001f))
        in.reject("the second point" + of + " on the circle of radius " + short_real(r1) + " about the centre (found " +
                  short_real(seg.xe) + " , " + short_real(seg.ye) + " at radius " + short_real(r2) + ")");
    }
    check_segment_within(in, c, seg, of);
    surface.segments.push_back(seg);
  }
}

// Length of a segment as the conversion measures it: an arc whose ends coincide is a
// full circle, and the sense of an arc does not enter.
float segment_length(const Segment& seg) {
  if (seg.type == 1) return std::sqrt((seg.xe - seg.xs) * (seg.xe - seg.xs) + (seg.ye - seg.ys) * (seg.ye - seg.ys));
  const float r = std::sqrt((seg.xs - seg.xc) * (seg.xs - seg.xc) + (seg.ys - seg.yc) * (seg.ys - seg.yc));
  const float a1 = arc_angle(seg.xs, seg.ys, seg.xc, seg.yc);
  const float a2 = arc_angle(seg.xe, seg.ye, seg.xc, seg.yc);
  float sweep = std::fabs(a2 - a1);
  if (sweep < 1.0E-8f) sweep = phys::TWO_PI;
  return r * sweep;
}

// The shortest segment, in cell widths: shorter ones give elements that the set-up
// cannot place in cells (and are typing slips rather than geometry).
constexpr float MIN_SEGMENT_CELLS = 1.0e-3f;

// The surface points the set-up will make must fit the memory: the point arrays hold
// the largest surface's count for every surface, and each point becomes an element with
// its cell lists (about 200 bytes).
void check_point_memory(const CaseInput& in, const CaseDecisions& d) {
  if (d.surface_points.empty()) return;
  double largest = 0, total = 0;
  for (int32_t n : d.surface_points) largest = std::max(largest, static_cast<double>(n)), total += n;
  const double bytes = 8.0 * largest * static_cast<double>(d.surface_points.size()) + 200.0 * total;
  if (bytes > static_cast<double>(physical_memory_bytes()))
    refuse(in, in.lines.surfaces.back(),
           "surfaces whose points fit the memory of this machine (" + std::to_string(d.surface_points.size()) +
               " surfaces, the largest of " + std::to_string(static_cast<int64_t>(largest)) + " points, would take " +
               std::to_string(static_cast<int64_t>(bytes / 1.0e6)) + " megabytes)");
}

void decide_points(const CaseInput& in, CaseDecisions& d) {
  for (size_t s = 0; s < in.surfaces.size(); ++s) {
    std::vector<int32_t> counts;
    int32_t total = 1;
    for (size_t k = 0; k < in.surfaces[s].segments.size(); ++k) {
      const float len = segment_length(in.surfaces[s].segments[k]);
      if (!(len > MIN_SEGMENT_CELLS * d.dx))
        refuse(in, in.lines.surfaces[s],
               "segments longer than " + short_real(MIN_SEGMENT_CELLS * d.dx) + " (a thousandth of the cell width " +
                   short_real(d.dx) + "): segment " + std::to_string(k + 1) + " of surface " + std::to_string(s + 1) +
                   " is " + short_real(len) + " long (its end is at its start, or an arc starts at its centre)");
      const float cells = len / d.dx + 1.0f;
      if (!(cells <= static_cast<float>(case_limits::POINTS - total)))
        refuse(in, in.lines.surfaces[s],
               "surface " + std::to_string(s + 1) + " to have at most " + std::to_string(case_limits::POINTS) +
                   " points, one per cell width of " + short_real(d.dx) + " (segment " + std::to_string(k + 1) +
                   " alone is " + short_real(len) + " long)");
      counts.push_back(static_cast<int32_t>(cells));
      total += counts.back();
    }
    d.segment_points.push_back(counts);
    d.surface_points.push_back(total);
  }
  check_point_memory(in, d);
}

// Shows the adequacy box; the lowest grade ends the run with an error: nothing was run.
void grade_memory(Reporter& report, const CaseInput& in, float q) {
  const AdequacyGrade& g = adequacy_grade(q);
  report.message_box(
      "The number of simulated molecules in a square mean free path is " + format_fortran(q, "(G12.6)") + g.sentence,
      g.title, g.icon);
  if (g.ends_run)
    refuse(in, in.lines.megabytes,
           "a number of megabytes that gives at least 1 simulated molecule in a square mean free path (found " +
               short_real(in.megabytes) + ", giving " + short_real(q) + "): " + g.title);
}

// The decisions that the rest of the set-up cannot work with, blamed on the items of
// KOLV.DAT that lead to them.
void check_decisions(const CaseInput& in, const CaseDecisions& d) {
  if (!(d.q >= 1.0f)) return;  // the grading of the memory ends the run
  if (d.nx > case_limits::DIVISIONS || d.ny > case_limits::DIVISIONS)
    refuse(in, in.lines.section,
           "a working section of a shape that needs at most " + std::to_string(case_limits::DIVISIONS) +
               " grid divisions in x and in y (found " + std::to_string(d.nx) + " x " + std::to_string(d.ny) + ")");
  if (!(std::isfinite(d.q) && d.mfp > 0.0f && std::isfinite(d.mfp)))
    refuse(in, in.lines.density,
           "a stream number density that gives a finite number of simulated molecules in a square mean free path "
           "(found " + short_real(in.density) + ")");
  if (!(std::isnormal(d.fnum) && d.fnum < 1.0e38f))
    refuse(in, in.lines.density, "a stream number density that gives a usable number of real molecules per "
                                 "simulated molecule (found " + short_real(in.density) + ", giving FNUM = " +
                                     short_real(d.fnum) + ")");
  if (!(std::isnormal(d.reference_time) && d.reference_time < 1.0e30f))
    refuse(in, in.lines.speed, "a stream state that gives a usable reference time (found " +
                                   short_real(d.reference_time) + " s)");
}

void put_pair(TextWriter& w, float x, float y) {
  w.put_real(x);
  w.put_text(" , ");
  w.put_real(y);
  w.end_record();
}

void put_surface(TextWriter& w, const CaseSurface& surface, const std::vector<int32_t>& counts, int32_t points,
                 const CaseDecisions& d) {
  const size_t nseg = surface.segments.size();
  put_line(w, points);
  put_line(w, static_cast<int32_t>(nseg));
  for (size_t k = 0; k < nseg; ++k) {
    const Segment& seg = surface.segments[k];
    put_line(w, seg.type);
    if (seg.type != 1) put_pair(w, seg.xc, seg.yc);
    if (k == 0) put_pair(w, seg.xs, seg.ys);
    put_pair(w, seg.xe, seg.ye);
    if (k + 1 < nseg) put_line(w, counts[k]);
  }
  put_line(w, surface.temperature);
  put_line(w, "0.");
  put_line(w, "0.");
  put_line(w, d.depth);
  put_line(w, d.layers);
  put_line(w, d.ratio);
}

}  // namespace

const AdequacyGrade& adequacy_grade(float q) {
  static const AdequacyGrade grades[5] = {
      {"  This number is clearly insufficient for a good calculation.", "Inadequate computer resources", Icon::Stop,
       true},
      {"  This number may prove to be inadequate.", "Very marginal computer resources", Icon::Exclamation, false},
      {"  This number should be adequate.", "Marginal computer resources", Icon::Exclamation, false},
      {"  This should allow a good simulation.", "Adequate computer resources", Icon::Information, false},
      {"  This is more than sufficient for a good simulation.", "More than adequate computer resources",
       Icon::Information, false},
  };
  if (!(q >= 1.0f)) return grades[0];
  if (q < 10.0f) return grades[1];
  if (q < 30.0f) return grades[2];
  if (q < 100.0f) return grades[3];
  return grades[4];
}

CaseInput read_case_input(const std::string& path) {
  TextReader in(path, TextLines::Refuse);
  CaseInput c;
  c.file = path;
  in.skip_lines(5);
  const float memory = static_cast<float>(physical_memory_bytes()) / MEGABYTE;
  c.megabytes = in.read_positive("the number of megabytes (for the memory of this machine)",
                                 std::min(MAX_MEGABYTES, memory));
  c.lines.megabytes = in.line_number();
  c.flow_type = in.read_int_in("the flow type (0 plane, 1 axially symmetric)", 0, 1);
  in.skip_lines(1);
  float* limits[4] = {&c.xmin, &c.xmax, &c.ymin, &c.ymax};
  for (int i = 0; i < 4; ++i) {
    in.skip_lines(1);
    *limits[i] = read_coordinate(in, COORDINATE_NAMES[i]);
    if (i % 2 == 1 && !(*limits[i] > *limits[i - 1]))
      in.reject(std::string(COORDINATE_NAMES[i]) + " above " + COORDINATE_NAMES[i - 1] + " (found " +
                short_real(*limits[i]) + ")");
    if (i == 2 && c.flow_type == 1 && c.ymin < 0.0f)
      in.reject("the minimum y coordinate of an axially symmetric flow at least 0 (found " + short_real(c.ymin) + ")");
    if (i == 3) {
      const std::string problem = section_problem({c.xmin, c.xmax, c.ymin, c.ymax});
      if (!problem.empty()) in.reject("the limits of a usable working section (" + problem + ")");
      c.lines.section = in.line_number();
    }
    // The axis (kind 1) can only be the minimum y side of an axially symmetric flow.
    const bool axis = i == 2 && c.flow_type == 1;
    c.side[i] = in.read_int_in(std::string("the side kind at ") + (COORDINATE_NAMES[i] + 4), axis ? 1 : 2, 4);
    in.skip_lines(2);
  }
  in.skip_lines(4);
  const int32_t ns = in.read_int_in("the number of surfaces", 0, MAX_SURFACES);
  for (int32_t s = 1; s <= ns; ++s) {
    CaseSurface surface;
    in.skip_lines(1);
    const int32_t nseg = in.read_int_in("the number of segments on surface " + std::to_string(s), 1, MAX_SEGMENTS);
    c.lines.surfaces.push_back(in.line_number());
    read_segments(in, c, s, nseg, surface);
    in.skip_lines(1);
    surface.temperature = in.read_real_in("the temperature of surface " + std::to_string(s),
                                          -case_limits::TEMPERATURE, case_limits::TEMPERATURE);
    c.surfaces.push_back(std::move(surface));
  }
  in.skip_lines(1);
  c.cutoff = in.read_int_in("the flow cut-off code (0 none, 1 cut-off)", 0, 1);
  if (c.cutoff == 1) {
    in.skip_lines(1);
    c.cut_y = in.read_real_in("the y at which the cut-off line meets x = XMIN", c.ymin, c.ymax);
    in.skip_lines(1);
    c.cut_x = in.read_real_in("the x at which the cut-off line meets y = YMAX", c.xmin, c.xmax);
  }
  in.skip_lines(1);
  c.density = in.read_positive("the stream number density", case_limits::DENSITY);
  c.lines.density = in.line_number();
  in.skip_lines(1);
  c.temperature = in.read_positive("the stream temperature", case_limits::TEMPERATURE);
  in.skip_lines(1);
  c.u = in.read_real_in("the stream velocity component in the x direction", -case_limits::SPEED, case_limits::SPEED);
  in.skip_lines(1);
  c.v = in.read_real_in("the stream velocity component in the y direction", -case_limits::SPEED, case_limits::SPEED);
  c.lines.speed = in.line_number();
  in.finish();
  return c;
}

namespace {

float sound_speed(const CaseInput& in) { return std::sqrt(in.temperature * phys::GAMMA_K_AIR / phys::MASS_AIR); }

// The stagnation temperature of the stream, from its Mach number in air.
float stagnation_temperature(const CaseInput& in) {
  const float mach = std::sqrt(in.u * in.u + in.v * in.v) / sound_speed(in);
  return (mach * mach / 5.0f + 1.0f) * in.temperature;
}

}  // namespace

int32_t gas_option_for(const CaseInput& in, const Options& opt) {
  const float t0 = stagnation_temperature(in);
  if (t0 < 1200.0f) return opt.ATOMIC_OXYGEN_PERCENT < 0.0001f ? 1 : 7;
  if (t0 < 3000.0f) return 6;
  return 4;
}

std::string gas_of_case(const CaseInput& in, const Options& opt) {
  CaseLevel s;
  s.opt = opt;
  s.gas.GAS_OPTION = gas_option_for(in, opt);
  TextWriter unused;
  LOAD_GAS_MODEL(s, s.gas.GAS_OPTION, unused);
  return gas_in_force(s);
}

CaseDecisions decide_case(const CaseInput& in, const Options& opt) {
  CaseDecisions d;
  const float width = in.xmax - in.xmin, height = in.ymax - in.ymin;
  d.area = height * width;
  // The cut-off line removes the triangle (XMIN, y_cut), (XMIN, YMAX), (x_cut, YMAX).
  if (in.cutoff == 1) d.area -= 0.5f * (in.ymax - in.cut_y) * (in.cut_x - in.xmin);
  d.max_molecules = static_cast<int32_t>(in.megabytes / 100.0f * 1000000.0f);
  d.mfp = 1.0f / (std::sqrt(2.0f) * phys::PI * phys::DIAM_NOMINAL * phys::DIAM_NOMINAL * in.density);
  d.q = static_cast<float>(d.max_molecules) / (d.area / (d.mfp * d.mfp));

  // Square cells of about 30 molecules at full capacity, corrected towards cells of a
  // fraction of a mean free path to a few mean free paths.
  d.nx = count_of(std::sqrt(static_cast<float>(d.max_molecules) / 30.0f * width / height));
  const float r = (width / static_cast<float>(d.nx)) / d.mfp;
  if (r < 0.2f)
    d.nx = d.nx / 2;
  else if (r > 4.0f)
    d.nx = 2 * d.nx;
  if (in.megabytes < 70.0f) d.nx = count_of(1.4f * static_cast<float>(d.nx));
  d.nx = std::max(d.nx, 1);
  d.ny = std::max(count_of(static_cast<float>(d.nx) * height / width), 1);
  d.dx = width / static_cast<float>(d.nx);

  const float sound = sound_speed(in);
  const float speed = std::sqrt(in.u * in.u + in.v * in.v);
  d.mach = speed / sound;
  d.t0 = stagnation_temperature(in);
  const float c = d.mach > 1.0f ? speed : sound;
  d.reference_time = 0.5f * (width + height) / c;
  const float crossing = d.dx / c;
  d.fnum = in.density * d.area / (static_cast<float>(d.max_molecules) / 4.0f);
  if (in.flow_type == 1) {
    d.fnum = d.fnum * (in.ymax * 20.0f / static_cast<float>(d.ny));
    d.weighting_radius = 4.0f * in.ymax / static_cast<float>(d.ny);
  }
  d.samples_per_output = std::max(static_cast<int32_t>(0.2f * d.reference_time / crossing), 1);
  d.steady_after_outputs = in.surfaces.empty() ? 1 : 25;
  d.gas_option = gas_option_for(in, opt);

  const float k = static_cast<float>(opt.CELL_HEIGHT_REDUCTION);
  d.depth = 7.9f * d.dx;
  d.layers = static_cast<int32_t>(16.0f / (1.0f / k + 1.0f) + 0.999f);
  d.ratio = opt.CELL_HEIGHT_REDUCTION;
  check_decisions(in, d);
  decide_points(in, d);
  return d;
}

std::string general_data_text(const CaseInput& in, const CaseDecisions& d) {
  TextWriter w;
  put_line(w, in.flow_type);
  if (in.flow_type == 1) {
    put_line(w, "1");
    put_line(w, d.weighting_radius);
  }
  put_line(w, in.xmin);
  put_line(w, in.xmax);
  put_line(w, in.ymin);
  put_line(w, in.ymax);
  put_line(w, d.nx);
  put_line(w, d.ny);
  put_line(w, static_cast<int32_t>(in.surfaces.size()));
  for (size_t s = 0; s < in.surfaces.size(); ++s)
    put_surface(w, in.surfaces[s], d.segment_points[s], d.surface_points[s], d);
  put_line(w, in.cutoff);
  if (in.cutoff > 0) {
    put_line(w, in.cut_y);
    put_line(w, in.cut_x);
  }
  for (int32_t kind : in.side) put_line(w, kind);
  put_line(w, in.density);
  put_line(w, in.temperature);
  put_line(w, in.u);
  put_line(w, in.v);
  put_line(w, d.gas_option);
  put_line(w, d.fnum);
  put_line(w, d.reference_time);
  put_line(w, "1");
  put_line(w, 0.2f);  // output interval, reference times
  put_line(w, d.samples_per_output);
  put_line(w, d.steady_after_outputs);
  put_line(w, "3");
  put_line(w, d.max_molecules);
  return w.text();
}

void convert_case_data(CaseLevel& s, const std::string& kolv_path, const std::string& vesk_path) {
  const CaseInput in = read_case_input(kolv_path);
  const CaseDecisions d = decide_case(in, s.opt);
  s.cas.MAX_MOLECULES = d.max_molecules;
  const CaseReport r{d.max_molecules, d.nx, d.ny, 5.0f * d.reference_time, d.gas_option};
  s.report->molecule_allowance(r);
  grade_memory(*s.report, in, d.q);
  s.report->case_decisions(r);
  if (!save_file_atomically(vesk_path, general_data_text(in, d)))
    throw FatalError(vesk_path + ": cannot write the general case data");
}

void CONVERT_CASE_DATA(CaseLevel& s) { convert_case_data(s, "KOLV.DAT", "VESKD.DAT"); }

}  // namespace kolv
