#include "ui/wizard/wizard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "case/case_input_text.h"
#include "case/conversion.h"
#include "case/gas_models.h"
#include "core/errors.h"
#include "core/textio.h"
#include "ui/dialogs/set_up_report.h"
#include "ui/wizard/entry_units.h"
#include "ui/wizard/wizard_drawing.h"
#include "ui/wizard/wizard_templates.h"

namespace kolv {

StreamEstimates stream_estimates(const Options& opt, float density, float temperature, float u, float v) {
  const float percent[3] = {opt.OXYGEN_PERCENT, opt.NITROGEN_PERCENT, opt.ATOMIC_OXYGEN_PERCENT};
  const float atomic = 0.01f * opt.ATOMIC_OXYGEN_PERCENT;
  const float gamma = ((1.0f - atomic) * 7.0f + atomic * 5.0f) / ((1.0f - atomic) * 5.0f + atomic * 3.0f);
  float mass = 0.0f, exponent = 0.0f;
  for (int q = 0; q < 3; ++q) {
    mass += 0.01f * percent[q] * stream_species(q).mass;
    exponent += 0.01f * percent[q] * stream_species(q).exponent;
  }
  StreamEstimates e;
  e.mean_free_path = 1.0E20f;
  if (density > 1.0f && temperature > 0.0001f) {
    float a[3];
    for (int q = 0; q < 3; ++q)
      a[q] = 0.01f * percent[q] * density * 0.25f * phys::PI *
             std::pow(273.0f / temperature, stream_species(q).exponent - 0.5f);
    e.mean_free_path = 0.0f;
    for (int p = 0; p < 3; ++p) {
      const SpeciesRecord& sp = stream_species(p);
      float inverse = 0.0f;
      for (int q = 0; q < 3; ++q) {
        const SpeciesRecord& sq = stream_species(q);
        const float d = sp.diameter + sq.diameter;
        inverse += a[q] * d * d * std::sqrt(1.0f + sp.mass / sq.mass);
      }
      e.mean_free_path += 0.01f * percent[p] / inverse;
    }
  }
  if (temperature > 1.0f) e.mach = std::sqrt((u * u + v * v) / (gamma * phys::BOLTZ * temperature / mass));
  e.reynolds_per_metre = std::sqrt(gamma / (2.0f * phys::PI)) * (7.0f - 2.0f * exponent) * (5.0f - 2.0f * exponent) *
                         (2.0f / 15.0f) * e.mach / e.mean_free_path;
  return e;
}

namespace {

constexpr const char* STATUS_TITLE = "Data Status must Change";
constexpr const char* CASE_FILE = "KOLV.DAT";
constexpr const char* OLD_FILE = "KOLV.OLD";
constexpr int32_t MAX_SURFACES = 10000;
constexpr int32_t MAX_SEGMENTS = 1000000;

std::string i5(int32_t n) { return format_fortran(n, "(I5)"); }
std::string g12(float v) { return format_fortran(v, "(G12.6)"); }

// The points of a polyline file, one "x y" pair a line (blank lines are passed over).
// Returns "" or what is wrong, naming the file and the line.
std::string read_polyline(const std::string& path, size_t wanted, std::vector<SurfacePoint>& points) {
  std::ifstream in(path);
  if (!in) return path + ": the polyline file cannot be opened";
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string text = line;
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream words(text);
    std::string x, y, extra;
    words >> x >> y >> extra;
    if (!is_number_token(x) || !is_number_token(y) || !extra.empty())
      return path + " line " + std::to_string(n) + ": expected the x and y of a point, found \"" + line + "\"";
    points.push_back({std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr)});
  }
  if (points.size() != wanted)
    return path + ": holds " + std::to_string(points.size()) + " points; a polyline of " +
           std::to_string(wanted - 1) + " segments needs " + std::to_string(wanted);
  return "";
}

// Whether the end of an arc lies on the circle through its start: within 0.1 % of the
// start's distance from the centre, as the segment conversion of the run requires.
bool arc_on_circle(const Segment& seg) {
  const float r1 = std::hypot(seg.xs - seg.xc, seg.ys - seg.yc);
  const float r2 = std::hypot(seg.xe - seg.xc, seg.ye - seg.yc);
  return r1 > 0.0f && r2 / r1 >= 0.999f && r2 / r1 <= 1.001f;
}

class Wizard {
 public:
  Wizard(ResultsLevel& s, Toolkit& ui)
      : ui_(ui), opt_(s.opt), units_{s.opt.UNIT_SYSTEM == Units::US}, x_(s.display.DIALOG_X), y_(s.display.DIALOG_Y) {}

  void run() {
    do mode_ = choose(DLG_CREATE_OR_MODIFY, MODIFY_EXISTING) == 1 ? 1 : 2;
    while (modify() && !old_data_found());
    for (;;) {
      pass();
      if (choose(DLG_DATA_COMPLETE, DATA_PROCEED) == 1) return;
      ui_.canvas().clear();
      ui_.refresh();
      mode_ = 2;  // the review starts from the file just written
    }
  }

 private:
  bool modify() const { return mode_ == 2; }
  bool us() const { return units_.us; }
  Canvas& canvas() { return ui_.canvas(); }

  void pass();
  bool old_data_found();
  void open_old_data();
  void memory();
  bool flow_type();
  void working_section(bool symmetric);
  void surfaces();
  void surface(int32_t s);
  bool polyline_surface(int32_t s, int32_t nseg, CaseSurface& surf);
  void segment_surface(int32_t s, int32_t nseg, CaseSurface& surf);
  float surface_temperature(int32_t s);
  void stream(bool symmetric);
  void show_stream(int32_t n, bool symmetric);

  // The old data stop matching the dialogs: tells the user once and goes on as new data.
  void switch_to_new(const std::string& why) {
    ui_.message_box(why, STATUS_TITLE, Icon::Information);
    mode_ = 1;
  }

  // Shows dialog n (loaded, presets set) modally at the wizard's place; a close
  // request ends the run.
  Dialog& ask(int32_t n, int32_t focus) {
    ui_.select_dialog(n);
    ui_.show_dialog(x_, y_, focus, ShowMode::Modal);
    ui_.keep_alive();
    return ui_.select_dialog(n);
  }

  // Shows dialog n until `problem` finds nothing wrong with its answers; each refusal
  // is explained in a message box and the dialog comes back with the answers given.
  template <class Problem>
  Dialog& ask_until(int32_t n, int32_t focus, Problem problem) {
    for (;;) {
      Dialog& d = ask(n, focus);
      const std::string p = problem(d);
      if (p.empty()) return d;
      refuse(p);
    }
  }

  void refuse(const std::string& text) {
    ui_.message_box(text, "Data Error", Icon::Exclamation);
    if (!ui_.can_answer_again()) throw FatalError(ui_.why_no_answer() + ": " + text);
  }

  // A choice dialog with `preset` switched on; returns the position of the chosen button.
  int32_t choose(int32_t n, int32_t preset) {
    ui_.load_dialog(n).set_radio(preset);
    const int32_t choice = ask(n, preset).read_radio(CHOICE_FIRST);
    ui_.unload_dialog(n);
    return choice;
  }

  // A point entered in fields fx, fy, in SI units.
  SurfacePoint read_point(const Dialog& d, int32_t fx, int32_t fy) const {
    return {units_.length_si(d.read_real(fx)), units_.length_si(d.read_real(fy))};
  }
  void preset_point(Dialog& d, int32_t fx, int32_t fy, float x, float y) const {
    d.set_real(fx, units_.length_entry(x));
    d.set_real(fy, units_.length_entry(y));
  }

  void line_text(int y, const std::string& text) {
    canvas().clear_window(5000, y, 10000, y + canvas().text_height());
    canvas().text(5000, y, text);
    ui_.refresh();
  }

  Toolkit& ui_;
  const Options& opt_;
  EntryUnits units_;
  int x_, y_;
  int mode_ = 2;
  CaseInput old_;  // the values of KOLV.OLD, in modify mode
  CaseInput in_;   // the answers of this pass, in SI units
};

void Wizard::pass() {
  in_ = CaseInput();
  canvas().set_text_colours(15, 0);
  line_text(300, modify() ? "Existing data is to be modified" : "New data is being set");
  if (modify()) open_old_data();
  memory();
  const bool symmetric = flow_type();
  working_section(symmetric);
  surfaces();
  in_.cutoff = 0;
  stream(symmetric);
  if (!save_file_atomically(CASE_FILE, case_input_text(in_)))
    throw FatalError(std::string(CASE_FILE) + ": cannot write the case data in this folder");
}

// Whether there is a KOLV.DAT to modify. When there is none the user is told what to
// do instead, and the choice is asked again (without a user the run ends).
bool Wizard::old_data_found() {
  if (::access(CASE_FILE, R_OK) == 0) return true;
  ui_.message_box("No Existing Data File: this folder has no KOLV.DAT that could be modified. Choose \"Generate "
                  "Completely New Data\", or copy the KOLV.DAT of a case (such as examples/cylinder/KOLV.DAT) into "
                  "the folder.",
                  "Copy Error", Icon::Stop);
  if (!ui_.waits_for_user()) throw FatalError(std::string(CASE_FILE) + ": there is no existing case data file to modify");
  return false;
}

// Copies KOLV.DAT to KOLV.OLD and reads it for the presets.
void Wizard::open_old_data() {
  std::ifstream src(CASE_FILE, std::ios::binary);
  std::stringstream contents;
  const bool read = src && (contents << src.rdbuf());
  const int error = errno;
  if (!read || !save_file_atomically(OLD_FILE, contents.str()))
    throw FatalError(std::string(CASE_FILE) + " could not be copied to " + OLD_FILE + " (" +
                     (read ? "KOLV.OLD cannot be written in this folder" : std::strerror(error)) + ")");
  try {
    old_ = read_case_input(OLD_FILE);
  } catch (const FatalError& e) {
    switch_to_new(std::string("from Modify to New due to Unreadable Existing Data: ") + e.what());
  }
}

void Wizard::memory() {
  ui_.load_dialog(DLG_MEMORY).set_real(MEMORY_MEGABYTES, modify() ? old_.megabytes : 20.0f, "(F7.1)");
  const Dialog& d = ask_until(DLG_MEMORY, MEMORY_MEGABYTES, [](const Dialog& d) {
    const float mb = d.read_real(MEMORY_MEGABYTES);
    return mb > 0.0f && mb <= 30000.0f ? "" : "The number of megabytes must be above 0 and at most 30000. Try again.";
  });
  in_.megabytes = d.read_real(MEMORY_MEGABYTES);
  ui_.unload_dialog(DLG_MEMORY);
  const int x = text_then_gap(canvas(), 5000, 600, "The initial number of megabytes is");
  canvas().text(x, 600, format_fortran(in_.megabytes, "(F7.1)"));
}

// Plane or axially symmetric flow, and its symmetry; returns true for a flow symmetric
// about y = 0 (always so for axially symmetric flow).
bool Wizard::flow_type() {
  const bool was_axial = modify() && old_.flow_type == 1;
  in_.flow_type = choose(DLG_FLOW_TYPE, was_axial ? FLOW_TYPE_AXIAL : FLOW_TYPE_PLANE) == 2 ? 1 : 0;
  std::string text = "The flow is axially symmetric about y=0.";
  bool symmetric = true;
  if (in_.flow_type == 0) {
    const bool was_symmetric = modify() && old_.side[2] == 2;
    symmetric = choose(DLG_FLOW_SYMMETRY, was_symmetric ? SYMMETRY_ABOUT_Y0 : SYMMETRY_NOT_ASSUMED) == 2;
    text = std::string("The flow is plane two-dimensional") +
           (symmetric ? " and is symmetric about y=0." : " with no assumed symmetry");
  }
  line_text(900, text);
  return symmetric;
}

void Wizard::working_section(bool symmetric) {
  const int32_t n = symmetric ? (us() ? DLG_SECTION_SYMMETRIC_US : DLG_SECTION_SYMMETRIC_SI)
                              : (us() ? DLG_SECTION_US : DLG_SECTION_SI);
  Dialog& d = ui_.load_dialog(n);
  if (modify()) {
    preset_point(d, SECTION_XMIN, SECTION_XMAX, old_.xmin, old_.xmax);
    if (symmetric) {
      d.set_real(SECTION_SYMMETRIC_YMAX, units_.length_entry(old_.ymax));
    } else {
      preset_point(d, SECTION_YMIN, SECTION_YMAX, old_.ymin, old_.ymax);
    }
  }
  const Dialog& r = ask_until(n, SECTION_XMIN, [symmetric](const Dialog& r) {
    const bool x_ok = r.read_real(SECTION_XMAX) > r.read_real(SECTION_XMIN);
    const bool y_ok = symmetric ? r.read_real(SECTION_SYMMETRIC_YMAX) > 0.0f
                                : r.read_real(SECTION_YMAX) > r.read_real(SECTION_YMIN);
    return x_ok && y_ok ? "" : "Each maximum coordinate must be above its minimum. Try again.";
  });
  const SurfacePoint x = read_point(r, SECTION_XMIN, SECTION_XMAX);
  in_.xmin = x.x;
  in_.xmax = x.y;
  in_.ymin = symmetric ? 0.0f : units_.length_si(r.read_real(SECTION_YMIN));
  in_.ymax = units_.length_si(r.read_real(symmetric ? SECTION_SYMMETRIC_YMAX : SECTION_YMAX));
  ui_.unload_dialog(n);
  in_.side[0] = in_.side[1] = in_.side[3] = 3;
  in_.side[2] = symmetric ? 2 : 3;
  draw_working_section(canvas(), in_, units_);
  ui_.refresh();
}

void Wizard::surfaces() {
  const int32_t preset = modify() ? static_cast<int32_t>(old_.surfaces.size()) : 1;
  ui_.load_dialog(DLG_SURFACE_COUNT).set_int(SURFACE_COUNT_SPIN, preset);
  const Dialog& d = ask_until(DLG_SURFACE_COUNT, SURFACE_COUNT_SPIN, [](const Dialog& d) {
    const int32_t ns = d.read_int(SURFACE_COUNT_SPIN);
    return ns >= 0 && ns <= MAX_SURFACES ? "" : "The number of surfaces must be 0 to 10000. Try again.";
  });
  const int32_t ns = d.read_int(SURFACE_COUNT_SPIN);
  ui_.unload_dialog(DLG_SURFACE_COUNT);
  if (modify() && ns != static_cast<int32_t>(old_.surfaces.size()))
    switch_to_new("from Modify to New due to the Altered Number of Surfaces");
  const int x = text_then_gap(canvas(), 5000, 1200, "The number of unconnected surfaces is");
  canvas().text(x, 1200, std::to_string(ns));
  ui_.refresh();
  for (int32_t s = 1; s <= ns; ++s) surface(s);
}

void Wizard::surface(int32_t s) {
  CaseSurface surf;
  for (;;) {
    Dialog& d = ui_.load_dialog(DLG_SURFACE_DEFINITION);
    d.set_text(DEFINITION_TITLE, "  Definition of Surface" + i5(s));
    if (modify()) d.set_int(SEGMENT_COUNT_SPIN, static_cast<int32_t>(old_.surfaces[s - 1].segments.size()));
    d.set_radio(SEGMENTS_ONE_BY_ONE);
    const Dialog& r = ask_until(DLG_SURFACE_DEFINITION, SEGMENT_COUNT_SPIN, [](const Dialog& r) {
      const int32_t nseg = r.read_int(SEGMENT_COUNT_SPIN);
      return nseg >= 1 && nseg <= MAX_SEGMENTS ? "" : "The number of segments must be 1 to 1000000. Try again.";
    });
    const int32_t nseg = r.read_int(SEGMENT_COUNT_SPIN);
    const bool from_file = r.read_radio(SEGMENTS_ONE_BY_ONE) == 2;
    ui_.unload_dialog(DLG_SURFACE_DEFINITION);
    if (modify() && nseg != static_cast<int32_t>(old_.surfaces[s - 1].segments.size()))
      switch_to_new("from Modify to New due to the Altered Number of Segments");
    if (!from_file) {
      segment_surface(s, nseg, surf);
      break;
    }
    if (modify()) switch_to_new("from Modify to New due to File Input of Surface");
    if (polyline_surface(s, nseg, surf)) break;
  }
  surf.temperature = surface_temperature(s);
  in_.surfaces.push_back(std::move(surf));
}

// The segments of surface s as straight lines through the points of a polyline file;
// false (nothing kept) when the file is not chosen or cannot be used.
bool Wizard::polyline_surface(int32_t s, int32_t nseg, CaseSurface& surf) {
  const std::string path = ui_.open_file_dialog("ASCII Data Files|*.dat|All Files|*.*|", "Load Data File");
  ui_.keep_alive();
  if (path.empty()) return false;
  const bool reverse = choose(DLG_POINT_ORDER, ORDER_RETAINED) == 2;
  std::vector<SurfacePoint> points;
  allocate_or_fail("ALLOCATE", "POLYLINE POINTS", [&] { points.reserve(static_cast<size_t>(nseg) + 1); });
  const std::string problem = read_polyline(path, static_cast<size_t>(nseg) + 1, points);
  if (!problem.empty()) {
    refuse(problem);
    return false;
  }
  if (reverse) std::reverse(points.begin(), points.end());
  for (int32_t k = 0; k < nseg; ++k) {
    Segment seg;
    seg.xs = units_.length_si(points[k].x);
    seg.ys = units_.length_si(points[k].y);
    seg.xe = units_.length_si(points[k + 1].x);
    seg.ye = units_.length_si(points[k + 1].y);
    draw_segment(canvas(), seg, surface_colour(s));
    surf.segments.push_back(seg);
  }
  ui_.refresh();
  return true;
}

// The segments of surface s one by one: the initial point, then for each segment its
// type and its final point (and the centre of an arc).
void Wizard::segment_surface(int32_t s, int32_t nseg, CaseSurface& surf) {
  const CaseSurface* old = modify() ? &old_.surfaces[s - 1] : nullptr;
  const int32_t first_n = us() ? DLG_INITIAL_POINT_US : DLG_INITIAL_POINT_SI;
  const int32_t line_n = us() ? DLG_FINAL_POINT_US : DLG_FINAL_POINT_SI, arc_n = us() ? DLG_ARC_US : DLG_ARC_SI;
  Dialog& first = ui_.load_dialog(first_n);
  first.set_text(INITIAL_POINT_TITLE, " Initial Point of Surface" + i5(s));
  if (old) preset_point(first, POINT_X, POINT_Y, old->segments[0].xs, old->segments[0].ys);
  SurfacePoint start = read_point(ask(first_n, POINT_X), POINT_X, POINT_Y);
  ui_.unload_dialog(first_n);
  for (int32_t k = 1; k <= nseg; ++k) {
    const Segment* o = old ? &old->segments[k - 1] : nullptr;
    ui_.load_dialog(DLG_SEGMENT_TYPE).set_text(SEGMENT_TYPE_TITLE, " Segment Number" + i5(k));
    static const int32_t TYPES[3] = {1, 2, -2};
    const int32_t preset = !o || o->type == 1 ? SEGMENT_LINE : o->type == 2 ? SEGMENT_CLOCKWISE : SEGMENT_ANTICLOCKWISE;
    const int32_t choice = choose(DLG_SEGMENT_TYPE, preset);
    Segment seg;
    seg.type = TYPES[std::clamp(choice, 1, 3) - 1];
    seg.xs = start.x;
    seg.ys = start.y;
    const int32_t n = seg.type == 1 ? line_n : arc_n;
    Dialog& d = ui_.load_dialog(n);
    if (o) preset_point(d, POINT_X, POINT_Y, o->xe, o->ye);
    if (seg.type == 1) {
      d.set_text(FINAL_POINT_TITLE, "of Segment" + i5(k) + " Surface" + i5(s));
    } else {
      d.set_text(ARC_TITLE, "  for Segment" + i5(k) + " of Surface" + i5(s));
      d.set_text(ARC_SENSE, seg.type == 2 ? "Clockwise" : "Anti-clockwise");
      d.set_text(ARC_START, "x= " + g12(units_.length_entry(seg.xs)) + ",y= " + g12(units_.length_entry(seg.ys)) + " " +
                           units_.length_word());
      if (o && o->type != 1) preset_point(d, ARC_CENTRE_X, ARC_CENTRE_Y, o->xc, o->yc);
    }
    const Dialog& r = ask_until(n, POINT_X, [&](const Dialog& r) -> std::string {
      const SurfacePoint end = read_point(r, POINT_X, POINT_Y);
      seg.xe = end.x;
      seg.ye = end.y;
      if (seg.type == 1) return end.x == seg.xs && end.y == seg.ys ? "The final point is the initial point. Try again." : "";
      const SurfacePoint centre = read_point(r, ARC_CENTRE_X, ARC_CENTRE_Y);
      seg.xc = centre.x;
      seg.yc = centre.y;
      return arc_on_circle(seg) ? "" : "Invalid arc data. Try again.";
    });
    (void)r;
    ui_.unload_dialog(n);
    draw_segment(canvas(), seg, surface_colour(s));
    ui_.refresh();
    surf.segments.push_back(seg);
    start = {seg.xe, seg.ye};
  }
}

// The wall condition of surface s: the temperature in K, -2 for zero heat transfer or
// -1 for specular reflection. Writes the surface's line on the main window.
float Wizard::surface_temperature(int32_t s) {
  const int32_t n = us() ? DLG_SURFACE_PROPERTIES_US : DLG_SURFACE_PROPERTIES_SI;
  Dialog& d = ui_.load_dialog(n);
  d.set_text(PROPERTIES_TITLE, " Surface Number" + i5(s));
  d.set_radio(WALL_SET_TEMPERATURE);
  if (modify()) {
    const float t = old_.surfaces[s - 1].temperature;
    if (t > -0.1f) {
      d.set_real(WALL_TEMPERATURE, units_.temperature_entry(t));
    } else {
      d.set_radio(t > -1.5f ? WALL_SPECULAR : WALL_ADIABATIC);
    }
  }
  const EntryUnits& u = units_;
  const Dialog& r = ask_until(n, WALL_TEMPERATURE, [&u](const Dialog& r) {
    const bool set_temperature = r.read_radio(WALL_SET_TEMPERATURE) == 1;
    return !set_temperature || u.temperature_si(r.read_real(WALL_TEMPERATURE)) > 0.0f
               ? ""
               : "The surface temperature must be above absolute zero. Try again.";
  });
  const int32_t kind = r.read_radio(WALL_SET_TEMPERATURE);
  const float entered = r.read_real(WALL_TEMPERATURE);
  ui_.unload_dialog(n);
  std::string text = " Surface " + std::to_string(s);
  float t = -2.0f;
  if (kind == 1) {
    t = units_.temperature_si(entered);
    text += " is diffusely reflecting at temperature " + short_real(entered) + (us() ? " F" : " K");
  } else if (kind == 3) {
    t = -1.0f;
    text += " is specularly reflecting";
  } else {
    text += " is diffusely reflecting with zero heat transfer";
  }
  // Text colour s (5 from the fifth surface on), in its bright variant to read on black.
  canvas().set_text_colours(8 + (s < 5 ? s : 5), 0);
  line_text(s < 5 ? 1200 + 300 * s : 2400, text);
  canvas().set_text_colours(15, 0);
  return t;
}

void Wizard::stream(bool symmetric) {
  const int32_t n = us() ? DLG_STREAM_US : DLG_STREAM_SI;
  Dialog& d = ui_.load_dialog(n);
  if (modify()) {
    d.set_real(STREAM_ENTRY_DENSITY, units_.density_entry(old_.density));
    d.set_real(STREAM_ENTRY_TEMPERATURE, units_.temperature_entry(old_.temperature));
    d.set_real(STREAM_ENTRY_U, units_.length_entry(old_.u));
    d.set_real(STREAM_ENTRY_V, units_.length_entry(old_.v));
  }
  if (symmetric) {
    d.set_real(STREAM_ENTRY_V, 0.0f);
    d.enable(STREAM_ENTRY_V, false);
  }
  d.set_radio(STREAM_TYPING);
  show_stream(n, symmetric);
  const Dialog& r = ui_.select_dialog(n);
  const float entered[4] = {r.read_real(STREAM_ENTRY_DENSITY), r.read_real(STREAM_ENTRY_TEMPERATURE),
                            r.read_real(STREAM_ENTRY_U), r.read_real(STREAM_ENTRY_V)};
  in_.density = units_.density_si(entered[0]);
  in_.temperature = units_.temperature_si(entered[1]);
  in_.u = units_.length_si(entered[2]);
  in_.v = symmetric ? 0.0f : units_.length_si(entered[3]);
  ui_.unload_dialog(n);
  const char* speed = us() ? "ft / s" : "m / s";
  line_text(2700, " Stream number density is " + short_real(entered[0]) + (us() ? " / cubic foot" : " / cubic metre"));
  line_text(3000, " Temperature of the stream is " + short_real(entered[1]) + (us() ? " F" : " K"));
  line_text(3300, " Velocity component in the x direction is " + short_real(entered[2]) + " " + speed);
  line_text(3600, " Velocity component in the y direction is " + short_real(symmetric ? 0.0f : entered[3]) + " " + speed);
  // The gas the run will take for this stream, in two lines: the model, then the composition.
  const std::string gas = gas_of_case(in_, opt_);
  const size_t split = gas.find("; ");
  line_text(3900, " " + gas.substr(0, split));
  line_text(4200, " I" + gas.substr(split + 3));
}

// Shows the stream dialog modeless and, until its OK button is pressed with a usable
// density and temperature, keeps its estimates up to date with what is typed. The
// pause between two updates is a short sleep: the dialog stays responsive and no
// random numbers are drawn.
void Wizard::show_stream(int32_t n, bool symmetric) {
  ui_.show_dialog(1000, 1000, STREAM_ENTRY_DENSITY, ShowMode::Modeless);
  for (;;) {
    Dialog& d = ui_.select_dialog(n);
    const float density = units_.density_si(d.read_real(STREAM_ENTRY_DENSITY));
    const float temperature = units_.temperature_si(d.read_real(STREAM_ENTRY_TEMPERATURE));
    const float u = units_.length_si(d.read_real(STREAM_ENTRY_U));
    const float v = symmetric ? 0.0f : units_.length_si(d.read_real(STREAM_ENTRY_V));
    const StreamEstimates e = stream_estimates(opt_, density, temperature, u, v);
    // Shown in the entry units: a mean free path in feet, a Reynolds number per foot.
    const float shown[3] = {units_.length_entry(e.mean_free_path), e.mach, units_.length_si(e.reynolds_per_metre)};
    const int32_t fields[3] = {STREAM_MEAN_FREE_PATH_ESTIMATE, STREAM_MACH_ESTIMATE, STREAM_REYNOLDS_ESTIMATE};
    for (int i = 0; i < 3; ++i)  // only changes, so that a field being typed is not reloaded
      if (d.read_text(fields[i]) != g12(shown[i])) d.set_text(fields[i], g12(shown[i]));
    if (d.read_radio(STREAM_OK) == 1 || !ui_.waits_for_user()) {
      if (density > 0.0f && temperature > 0.0f) return;
      d.set_radio(STREAM_TYPING);
      refuse("The number density and the temperature must be above zero. Try again.");
      ui_.show_dialog(1000, 1000, STREAM_ENTRY_DENSITY, ShowMode::Modeless);
      continue;
    }
    ui_.refresh();
    usleep(50000);
    ui_.keep_alive();
  }
}

}  // namespace

void DATA_WIZARD(ResultsLevel& s, Toolkit& ui) { Wizard(s, ui).run(); }

}  // namespace kolv
