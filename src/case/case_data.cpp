/*
 * Reads a flow case from a text data file into a CaseLevel and writes a readable summary of what
 * was read. One pass goes through the file in a fixed order: frame and limits, surfaces,
 * boundaries and stream, gas, then run control. Later steps use values stored by earlier ones, so
 * the order of calls is also an order of dependence. The reading steps share a Reading, which ties
 * the case being filled to the input reader and the growing summary. Geometry helpers outside the
 * unnamed namespace turn segments into points, test them against the working section and compute
 * cell layer weights, without touching a file.
 */
#include "case/case_data.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "case/gas_models.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/textio.h"

namespace kolv {

// Covers just the arrays whose size follows from the surface count. XSI, YSI and LAYER_WEIGHT also
// depend on the largest point or layer count, known only as the surfaces are read, so fit_points
// and set_layers size those.
void allocate_surface_input(SurfaceInput& surf, int32_t ns) {
  surf.SURF_POINT_COUNT.allocate({ns});
  surf.SURF_TEMP.allocate({ns});
  surf.SURF_VEL.allocate({2, ns});
  surf.SURF_DEPTH.allocate({ns});
  surf.SURF_LAYERS.allocate({ns});
  surf.SURF_OUTER_RATIO.allocate({ns});
}

namespace {


// Largest counts the reader accepts: anything beyond is a broken file, not a case.
constexpr int32_t MAX_SURFACES = 10000;
// Also bounds the segment count, the samples per output, the output intervals before steady flow
// and the moves per collision time, so changing it shifts those limits too.
constexpr int32_t MAX_POINTS = case_limits::POINTS;
constexpr int32_t MAX_SPECIES = 100;
constexpr int32_t MAX_MODES = 100;
constexpr int32_t MAX_REACTIONS = 10000;
constexpr int32_t MAX_TABLES = 100;
constexpr int32_t MAX_LAYERS = 1000;
constexpr int32_t MAX_STORE = 300000000;  // keeps 6 x MNM within an integer
// Below the largest finite float, about 3.4e38, so an accepted value is still finite.
constexpr float MAX_REAL = 1.0e38f;
// Memory a grid cell and a molecule take at least, for the checks that a case fits the
// machine.
constexpr int64_t BYTES_PER_CELL = 512;
// At 64 bytes, 16 GiB of memory gives 17179869184 / 64 = 268435456 molecules, which is under
// MAX_STORE; 32 GiB would give twice that and MAX_STORE takes over.
constexpr int64_t BYTES_PER_MOLECULE = 64;

// One summary line: texts and numbers in the default text layout.
void put(TextWriter& w, const char* t) { w.put_text(t); }
// The overloads cover literals, int32_t and float. There is none for std::string, so callers pass
// c_str().
void put(TextWriter& w, int32_t v) { w.put_int(v); }
void put(TextWriter& w, float v) { w.put_real(v); }
// The comma fold writes the items from left to right and the record is ended once after them.
// Called with no items it just ends a record, which read_reaction uses as a spacer.
template <class... Items>
void say(TextWriter& w, const Items&... items) {
  (put(w, items), ...);
  w.end_record();
}

// The reader's open files.
struct Reading {
  // A reference, so the reading steps fill the caller's case in place. If reading stops with an
  // exception, the fields set up to then stay changed.
  CaseLevel& s;
  TextReader in;
  TextWriter summary;
};

// For quantities with no narrower physical limit in case_limits; those that have one call the
// reader's own read_positive with it.
float read_positive(TextReader& in, const std::string& what) { return in.read_positive(what, MAX_REAL); }

float read_coordinate(TextReader& in, const std::string& what) {
  return in.read_real_in(what, -case_limits::COORDINATE, case_limits::COORDINATE);
}

// A coordinate pair on one line.
SurfacePoint read_pair(TextReader& in, const std::string& what) {
  in.begin(what);
  // Braces matter here: a braced list is evaluated from left to right, so x is taken before y.
  // Ordinary function arguments carry no such guarantee.
  const SurfacePoint p{in.get_real(), in.get_real()};
  const float limit = case_limits::COORDINATE;
  // Written as a negated "within limits" so that a NaN, which fails every comparison, is rejected
  // as well.
  if (!(std::fabs(p.x) <= limit && std::fabs(p.y) <= limit))
    in.reject(what + " from " + short_real(-limit) + " to " + short_real(limit) + " (found " + short_real(p.x) +
              " , " + short_real(p.y) + ")");
  return p;
}

// The largest count of items of `bytes` each that fits the machine's memory.
int64_t fitting_count(int64_t bytes) { return physical_memory_bytes() / bytes; }

// Replaces a (n1, n2) array by one with a larger first extent, keeping its columns.
template <class T>
void grow_first_extent(Array2<T>& a, int32_t n1, const char* container) {
  // n1 must be at least the present first extent, or the copy would write past the new array. Old
  // and new arrays exist together until the move, so growth briefly needs memory for both.
  Array2<T> grown;
  allocate_or_fail("REALLOCATE", container, [&] { grown.allocate({n1, a.extent(1)}); });
  for (int32_t j = 1; j <= a.extent(1); ++j)
    for (int32_t i = 1; i <= a.extent(0); ++i) grown(i, j) = a(i, j);
  a = std::move(grown);
}

// Makes room for n points of surface s in XSI, YSI.
void fit_points(CaseLevel& s, int32_t surface, int32_t n) {
  // Surfaces must arrive in the order 1, 2, 3 and so on, because surface 1 makes the arrays and
  // later ones only enlarge them. With 50, 20 and 80 points the first extent is 50, stays 50, then
  // grows to 80 with the earlier columns copied.
  if (surface == 1) {
    allocate_or_fail("ALLOCATE", "NUMBER OF POINTS", [&] {
      s.surf.XSI.allocate({n, s.cas.SURFACE_COUNT});
      s.surf.YSI.allocate({n, s.cas.SURFACE_COUNT});
    });
    s.surf.MAX_SURFACE_POINTS = n;
  } else if (n > s.surf.MAX_SURFACE_POINTS) {
    grow_first_extent(s.surf.XSI, n, "NUMBER OF POINTS");
    grow_first_extent(s.surf.YSI, n, "NUMBER OF POINTS");
    s.surf.MAX_SURFACE_POINTS = n;
  }
}

// Follows the same scheme as fit_points: surface 1 allocates, a surface with more layers enlarges.
// For a surface with fewer layers than MAX_CELL_LAYERS the rest of its column is not set here, so
// SURF_LAYERS has to bound any loop over the weights.
void set_layers(CaseLevel& s, int32_t surface) {
  const std::vector<int32_t> w = layer_weights(s.surf.SURF_LAYERS(surface), s.surf.SURF_OUTER_RATIO(surface));
  const int32_t n = static_cast<int32_t>(w.size());
  if (surface == 1) {
    allocate_or_fail("ALLOCATE", "NUMBER OF LAYERS", [&] { s.surf.LAYER_WEIGHT.allocate({n, s.cas.SURFACE_COUNT}); });
    s.surf.MAX_CELL_LAYERS = n;
  } else if (n > s.surf.MAX_CELL_LAYERS) {
    grow_first_extent(s.surf.LAYER_WEIGHT, n, "NUMBER OF LAYERS");
    s.surf.MAX_CELL_LAYERS = n;
  }
  // The array counts layers from 1, the vector from 0.
  for (int32_t k = 1; k <= n; ++k) s.surf.LAYER_WEIGHT(k, surface) = w[static_cast<size_t>(k - 1)];
}

// Items 1 to 10: flow type, weighting, limits, divisions, surface count.
void read_frame(Reading& r) {
  CaseLevel& s = r.s;
  TextReader& in = r.in;
  // Stored first because much depends on it: whether a weighting code follows in the file, the
  // lower limit of YMIN, the side kinds, the meaning of the second surface velocity and the volume
  // in stream_molecules.
  s.sw.AXISYMMETRIC = in.read_int_in("the flow type (0 plane, 1 axially symmetric)", 0, 1);
  say(r.summary, s.sw.AXISYMMETRIC == 0 ? "The flow is two-dimensional" : "The flow is axially symmetric");
  // A plane flow has no weighting record in the file, so the switch is cleared here instead of
  // keeping a value from before.
  s.sw.RADIAL_WEIGHTING = 0;
  if (s.sw.AXISYMMETRIC == 1) {
    s.sw.RADIAL_WEIGHTING = in.read_int_in("the radial weighting code", 0, 1);
    if (s.sw.RADIAL_WEIGHTING == 0) {
      say(r.summary, "There are no radial weighting factors");
    } else {
      // Set only with weighting switched on. Code that uses the radius must test RADIAL_WEIGHTING
      // first, as stream_molecules does.
      s.cas.WEIGHTING_RADIUS = in.read_positive("the reference radius of the radial weighting", case_limits::COORDINATE);
      say(r.summary, "There are radial weighting factors with reference radius", s.cas.WEIGHTING_RADIUS);
    }
  }
  s.cas.XMIN = read_coordinate(in, "XMIN");
  s.cas.XMAX = read_coordinate(in, "XMAX");
  if (!(s.cas.XMAX > s.cas.XMIN))
    in.reject("XMAX above XMIN = " + short_real(s.cas.XMIN) + " (found " + short_real(s.cas.XMAX) + ")");
  s.cas.YMIN = read_coordinate(in, "YMIN");
  // In axially symmetric flow y is the distance from the axis, so it cannot be negative.
  if (s.sw.AXISYMMETRIC == 1 && s.cas.YMIN < 0.0f)
    in.reject("YMIN of an axially symmetric flow at least 0 (found " + short_real(s.cas.YMIN) + ")");
  s.cas.YMAX = read_coordinate(in, "YMAX");
  if (!(s.cas.YMAX > s.cas.YMIN))
    in.reject("YMAX above YMIN = " + short_real(s.cas.YMIN) + " (found " + short_real(s.cas.YMAX) + ")");
  // The ordering tests above ensure positive sides; this one also refuses sides too short for
  // their distance from the origin.
  const std::string problem = section_problem({s.cas.XMIN, s.cas.XMAX, s.cas.YMIN, s.cas.YMAX});
  if (!problem.empty()) in.reject("the limits of a usable working section (" + problem + ")");
  say(r.summary, "x limits of flowfield are", s.cas.XMIN, ",", s.cas.XMAX);
  say(r.summary, "y limits of flowfield are", s.cas.YMIN, ",", s.cas.YMAX);
  s.cas.X_DIVISIONS = in.read_int_in("the number of divisions in x", 1, case_limits::DIVISIONS);
  s.cas.Y_DIVISIONS = in.read_int_in("the number of divisions in y", 1, case_limits::DIVISIONS);
  // Multiplied in 64 bits, so the product cannot wrap before it is compared. For example 2000 x
  // 1000 divisions are 2000000 cells, counted as 1024000000 bytes.
  const int64_t cells = int64_t{s.cas.X_DIVISIONS} * s.cas.Y_DIVISIONS;
  if (cells > fitting_count(BYTES_PER_CELL))
    in.reject("the numbers of divisions in x and y giving a grid that fits the memory of this machine (found " +
              std::to_string(s.cas.X_DIVISIONS) + " x " + std::to_string(s.cas.Y_DIVISIONS) + " = " +
              std::to_string(cells) + " cells, at most " + std::to_string(fitting_count(BYTES_PER_CELL)) + ")");
  say(r.summary, s.cas.X_DIVISIONS, ",", s.cas.Y_DIVISIONS, " divisions in the x,y directions");

  const int32_t ns = in.read_int_in("the number of surfaces", 0, MAX_SURFACES);
  s.cas.SURFACE_COUNT = ns;
  say(r.summary, "There are", ns, " separate surfaces");
  // Without surfaces nothing is allocated, and the surface loop in read_case_data does not run.
  if (ns == 0) return;
  allocate_or_fail("ALLOCATE", "NUMBER OF SURFACES", [&] { allocate_surface_input(s.surf, ns); });
}

// One segment group (items 1 to 4); returns the segment with its start filled in from
// the previous end for k > 1.
Segment read_segment(Reading& r, int32_t k, const SurfacePoint& previous_end) {
  // The records come in the order type, centre (arcs only), start (first segment only), end.
  // Reading one that the file does not hold would shift everything after it.
  TextReader& in = r.in;
  Segment seg;
  seg.type = in.read_int("the segment type (1 line, 2 clockwise arc, -2 anticlockwise arc)");
  if (seg.type != 1 && seg.type != 2 && seg.type != -2)
    in.reject("the segment type 1, 2 or -2 (found " + std::to_string(seg.type) + ")");
  if (seg.type == 1) {
    say(r.summary, "Segment", k, " is a straight line");
  } else {
    say(r.summary, "Segment", k, " is a circular arc");
    say(r.summary, seg.type == 2 ? "The arc is in a clockwise direction" : "The arc is in an anticlockwise direction");
    SurfacePoint c = read_pair(in, "the x and y of the arc centre");
    seg.xc = c.x;
    seg.yc = c.y;
    say(r.summary, " The arc is a circle with center at", seg.xc, seg.yc);
  }
  // Later segments have no start record; they begin at the end the caller passes in, which keeps
  // the line connected. For k = 1 that argument is replaced.
  SurfacePoint start = previous_end;
  if (k == 1) {
    start = read_pair(in, "the x and y of the start point");
    say(r.summary, "The segment starts at", start.x, start.y);
  }
  seg.xs = start.x;
  seg.ys = start.y;
  SurfacePoint end = read_pair(in, "the x and y of the end point");
  seg.xe = end.x;
  seg.ye = end.y;
  say(r.summary, "The segment ends at", seg.xe, seg.ye);
  return seg;
}

// The points of surface `surface` given as `nseg` segments.
void read_segments(Reading& r, int32_t surface, int32_t nseg) {
  SurfaceInput& surf = r.s.surf;
  // Fixed by read_surface before the segments are read, and c counts the points stored so far. The
  // counts given to the segments must add up to this total.
  const int32_t total = surf.SURF_POINT_COUNT(surface);
  int32_t c = 0;
  SurfacePoint end{0.0f, 0.0f};
  for (int32_t k = 1; k <= nseg; ++k) {
    Segment seg = read_segment(r, k, end);
    int32_t n = total - c;  // the last segment takes the rest
    if (k < nseg) {
      // Every segment so far must leave at least one point for the last one.
      n = r.in.read_int_in("the point count of segment " + std::to_string(k), k == 1 ? 1 : 0, total - c - 1);
    }
    std::vector<SurfacePoint> points;
    // segment_points has no reader, so its error text is passed on through the reader's fail_here
    // and reported like other input errors.
    try {
      points = segment_points(seg, surface, k, n);
    } catch (const FatalError& e) {
      r.in.fail_here(e.what());
    }
    for (const SurfacePoint& p : points) {
      ++c;
      surf.XSI(c, surface) = p.x;
      surf.YSI(c, surface) = p.y;
    }
    // Taken from the end given in the file, not from the last computed point, so rounding on an
    // arc does not carry over into the next segment. It also holds when this segment received no
    // points.
    end = {seg.xe, seg.ye};
  }
}

// Consecutive points that coincide would make an element of zero length.
void check_element_lengths(const CaseLevel& s, int32_t surface, const TextReader& in) {
  // Compares the stored floats exactly, so two inputs that differ but round to the same float are
  // caught too. Only neighbours are compared: a closed outline may have its first and last points
  // in the same place.
  for (int32_t i = 1; i < s.surf.SURF_POINT_COUNT(surface); ++i) {
    if (s.surf.XSI(i, surface) == s.surf.XSI(i + 1, surface) && s.surf.YSI(i, surface) == s.surf.YSI(i + 1, surface))
      in.fail_here("surface " + std::to_string(surface) + " has a zero-length element: points " + std::to_string(i) +
                   " and " + std::to_string(i + 1) + " are both at " + short_real(s.surf.XSI(i, surface)) + " , " +
                   short_real(s.surf.YSI(i, surface)));
  }
}

// The diffuse text is left open for a temperature that read_surface appends; the other two are
// complete. The return after the switch serves the adiabatic case and gives the function a result
// on every path.
const char* reflection_text(float t) {
  switch (wall_model_of(t)) {
    case WallModel::Diffuse:
      return " is diffusely reflecting at temperature";
    case WallModel::Specular:
      return " is specularly reflecting";
    case WallModel::Adiabatic:
      break;
  }
  return " is a diffuse adiabatic surface";
}

// Surface block a to j of surface `surface`.
void read_surface(Reading& r, int32_t surface) {
  CaseLevel& s = r.s;
  TextReader& in = r.in;
  const std::string of = " of surface " + std::to_string(surface);
  // At least 2 points, so that the surface has one element or more.
  const int32_t np = in.read_int_in("the point count" + of, 2, MAX_POINTS);
  s.surf.SURF_POINT_COUNT(surface) = np;
  say(r.summary, "Surface", surface, " is defined by", np, " points");
  // Must come before any point is stored, since it provides the column that both ways of reading
  // write to.
  fit_points(s, surface, np);
  // Zero does not mean an empty surface: it selects reading the np points one by one.
  const int32_t nseg = in.read_int_in("the segment count" + of, 0, MAX_POINTS);
  if (nseg == 0) {
    say(r.summary, "The points on line", surface, " are read individually");
    for (int32_t i = 1; i <= np; ++i) {
      SurfacePoint p = read_pair(in, "the x and y of point " + std::to_string(i) + of);
      s.surf.XSI(i, surface) = p.x;
      s.surf.YSI(i, surface) = p.y;
      say(r.summary, "Point", i, " is at", p.x, p.y);
    }
  } else {
    say(r.summary, "Surface", surface, " is comprised of", nseg, " segments");
    read_segments(r, surface, nseg);
  }
  check_element_lengths(s, surface, in);
  // Tests the points themselves, not just the segment ends, because an arc can bulge out of the
  // section between two ends that lie inside it.
  for (int32_t i = 1; i <= np; ++i) {
    const SurfacePoint p{s.surf.XSI(i, surface), s.surf.YSI(i, surface)};
    if (outside_section(p, {s.cas.XMIN, s.cas.XMAX, s.cas.YMIN, s.cas.YMAX}))
      in.reject("the points" + of + " within the working section or on its sides (point " + std::to_string(i) +
                " is at " + short_real(p.x) + " , " + short_real(p.y) + ")");
  }

  // Values of zero and below are accepted because the same number also selects the reflection law
  // through wall_model_of.
  float t = in.read_real_in("the temperature" + of, -case_limits::TEMPERATURE, case_limits::TEMPERATURE);
  s.surf.SURF_TEMP(surface) = t;
  // The number is printed for t > 0, while the words come from wall_model_of. The two must agree
  // on which temperatures are diffuse, or the sentence and its number no longer match.
  if (t > 0.0f)
    say(r.summary, "Surface", surface, reflection_text(t), t);
  else
    say(r.summary, "Surface", surface, reflection_text(t));
  s.surf.SURF_VEL(1, surface) = in.read_real_in("the in-plane velocity" + of, -case_limits::SPEED, case_limits::SPEED);
  say(r.summary, " with an in-plane velocity of", s.surf.SURF_VEL(1, surface));
  // Component 2 holds a different quantity for each flow type: an out-of-plane velocity in plane
  // flow, an angular velocity in axially symmetric flow.
  s.surf.SURF_VEL(2, surface) = in.read_real_in("the second velocity" + of, -case_limits::SPEED, case_limits::SPEED);
  say(r.summary, s.sw.AXISYMMETRIC == 0 ? " with an out-of-plane velocity of" : " with an angular velocity of",
      s.surf.SURF_VEL(2, surface));
  s.surf.SURF_DEPTH(surface) = in.read_positive("the depth of the surface region" + of, case_limits::COORDINATE);
  say(r.summary, " The depth of the surface region is", s.surf.SURF_DEPTH(surface));
  s.surf.SURF_LAYERS(surface) = in.read_int_in("the number of cell layers" + of, 1, MAX_LAYERS);
  say(r.summary, " and the number of cell layers is", s.surf.SURF_LAYERS(surface));
  s.surf.SURF_OUTER_RATIO(surface) = in.read_int_in("the outer layer ratio" + of, 1, MAX_LAYERS);
  say(r.summary, "The outermost layer is", s.surf.SURF_OUTER_RATIO(surface), " times thicker than the surface layer");
  // Comes last because it needs both the layer count and the outer ratio stored above.
  set_layers(s, surface);
}

// Items 12 to 22: disturbance boundary, sides, stream.
void read_flow(Reading& r) {
  CaseLevel& s = r.s;
  TextReader& in = r.in;
  // Any nonzero code is stored as 1, so other code can compare with 1.
  s.sw.DISTURBANCE_BOUNDARY = in.read_int("the flow disturbance boundary code") != 0 ? 1 : 0;
  if (s.sw.DISTURBANCE_BOUNDARY == 0) {
    say(r.summary, "There is no flow disturbance boundary");
  } else {
    // The boundary runs from (XMIN, DISTURBANCE_Y) to (DISTURBANCE_X, YMAX), and the ranges keep
    // both ends on those sides of the section. With code 0 neither value is read or changed.
    s.cas.DISTURBANCE_Y = in.read_real_in("the y of the flow disturbance boundary on x = XMIN", s.cas.YMIN, s.cas.YMAX);
    say(r.summary, "The flow disturbance boundary is from y=", s.cas.DISTURBANCE_Y, " on x=XMIN");
    s.cas.DISTURBANCE_X = in.read_real_in("the x of the flow disturbance boundary on y = YMAX", s.cas.XMIN, s.cas.XMAX);
    say(r.summary, "to x=", s.cas.DISTURBANCE_X, " on y=YMAX");
  }
  static const char* const side_names[4] = {"minimum x", "maximum x", "minimum y", "maximum y"};
  static const char* const kind_names[4] = {"the axis of symmetry", "a plane of symmetry", "a stream boundary",
                                            "a vacuum boundary"};
  // SIDE_TYPE is indexed by the side constant itself, the name table by one less, so the side
  // constants must run from 1 to 4 in the order of side_names.
  for (int side = SIDE_MIN_X; side <= SIDE_MAX_Y; ++side) {
    const std::string name = side_names[side - 1];
    // The axis (kind 1) can only be the minimum y side of an axially symmetric flow.
    const bool axis = side == 3 && s.sw.AXISYMMETRIC == 1;
    // The lower bound of 2 excludes the axis everywhere but at minimum y of an axially symmetric
    // flow; even there the other kinds remain possible.
    s.sw.SIDE_TYPE[side] = static_cast<SideType>(in.read_int_in("the kind of the side at " + name, axis ? 1 : 2, 4));
    say(r.summary, ("The side at the " + name + " coord is").c_str());
    say(r.summary, kind_names[static_cast<int32_t>(s.sw.SIDE_TYPE[side]) - 1]);
  }
  s.cas.STREAM_DENSITY = in.read_positive("the stream number density", case_limits::DENSITY);
  say(r.summary, "The number density of the stream or reference gas is", s.cas.STREAM_DENSITY);
  s.cas.STREAM_TEMPERATURE = in.read_positive("the stream temperature", case_limits::TEMPERATURE);
  say(r.summary, "The stream temperature is", s.cas.STREAM_TEMPERATURE);
  s.cas.STREAM_U = in.read_real_in("the stream x velocity", -case_limits::SPEED, case_limits::SPEED);
  say(r.summary, "The velocity component in the x direction is", s.cas.STREAM_U);
  s.cas.STREAM_V = in.read_real_in("the stream y velocity", -case_limits::SPEED, case_limits::SPEED);
  say(r.summary, "The velocity component in the y direction is", s.cas.STREAM_V);
}

// One reaction of the detailed gas block.
void read_reaction(Reading& r, int32_t n) {
  GasState& g = r.s.gas;
  TextReader& in = r.in;
  const int32_t ns = g.SPECIES_COUNT;
  const std::string of = " of reaction " + std::to_string(n);
  // Reactions are numbered from 1 in the file and the texts but stored from 0.
  ReactionInput& x = g.REACTION_INPUT[static_cast<size_t>(n - 1)];
  say(r.summary);
  say(r.summary, "The following data is for reaction", n);
  say(r.summary);
  x.first = in.read_int_in("the first reactant" + of, 1, ns);
  say(r.summary, "Species code of one molecule is", x.first);
  x.second = in.read_int_in("the second reactant" + of, 1, ns);
  say(r.summary, "Species code of the other molecule is", x.second);
  // The sign selects the reaction type: positive is a dissociation and is itself the first product
  // species, -1 a recombination, 0 an exchange.
  x.kind = in.read_int_in("the kind code" + of, -1, ns);
  x.p2 = in.read_int_in("the second product" + of, 0, ns);
  // For a recombination this field has two uses: 3 names species 3 as the third body, while -2
  // names third-body table 2. The lower bound therefore needs the table count, which
  // read_detailed_gas stores before the first reaction.
  x.p3 = in.read_int_in("the third product" + of, -g.THIRD_BODY_TABLE_COUNT, ns);
  if (x.kind > 0) {
    say(r.summary, "First post-reaction species code in the dissociation", x.kind);
    say(r.summary, "Second post-reaction species code", x.p2);
    say(r.summary, "Third post-reaction species code", x.p3);
  } else if (x.kind < 0) {
    say(r.summary, "The reaction is a recombination");
    say(r.summary, "The post-recombination species code", x.p2);
    if (x.p3 < 1)
      say(r.summary, "The code of the third-body table is", -x.p3);
    else
      say(r.summary, "The species code of the third-body is", x.p3);
  } else {
    say(r.summary, "The reaction is an exchange reaction");
    say(r.summary, "One post-reaction species code", x.p2);
    say(r.summary, "Other post-collision species code", x.p3);
  }
  x.dof = in.read_real("the contributing internal degrees of freedom" + of);
  say(r.summary, "The number of contributing internal degrees of freedom", x.dof);
  x.activation = in.read_real("the activation energy" + of);
  say(r.summary, "The activation energy", x.activation);
  // Stored as given in the file, still carrying the factor 1.E10; no scaling happens here.
  x.pre_exp = in.read_real("1.E10 times the pre-exponential parameter" + of);
  say(r.summary, "1.E10 times the pre-exponential parameter", x.pre_exp);
  x.exponent = in.read_real("the temperature exponent" + of);
  say(r.summary, "The temperature exponent in the rate equation", x.exponent);
  x.energy = in.read_real("the energy" + of);
  say(r.summary, "The energy of the reaction", x.energy);
}

// The records of species L in the detailed gas block.
void read_species(Reading& r, int32_t L) {
  GasState& g = r.s.gas;
  TextReader& in = r.in;
  const std::string of = " of species " + std::to_string(L);
  g.STREAM_FRACTION(L) = in.read_real("the stream fraction" + of);
  say(r.summary, "The fraction of species", L, " in the stream is", g.STREAM_FRACTION(L));
  g.SPECIES_DATA(SD_DIAMETER, L) = read_positive(in, "the reference diameter" + of);
  g.SPECIES_DATA(SD_TREF, L) = read_positive(in, "the reference temperature" + of);
  g.SPECIES_DATA(SD_OMEGA, L) = in.read_real("the viscosity-temperature power law" + of);
  g.SPECIES_DATA(SD_MASS, L) = read_positive(in, "the molecular mass" + of);
  say(r.summary, "The reference diameter of species", L, " is", g.SPECIES_DATA(SD_DIAMETER, L));
  say(r.summary, "The reference temperature of species", L, " is", g.SPECIES_DATA(SD_TREF, L));
  say(r.summary, "The viscosity-temperature power law of species", L, " is", g.SPECIES_DATA(SD_OMEGA, L));
  say(r.summary, "The molecular mass of species", L, " is", g.SPECIES_DATA(SD_MASS, L));
  g.SPECIES_INT(SI_ROTATIONAL_DOF, L) = in.read_int_in("the rotational degrees of freedom" + of, 0, 10);
  // One rotational degree of freedom has an energy density without a maximum, which the
  // equilibrium sampling and the energy exchange in collisions cannot draw from.
  if (g.SPECIES_INT(SI_ROTATIONAL_DOF, L) == 1)
    in.reject("the rotational degrees of freedom" + of + ": 0 (no rotation) or 2 to 10");
  say(r.summary, "Species", L, " has", g.SPECIES_INT(SI_ROTATIONAL_DOF, L), " rotational degrees of freedom");
  // The collision number has a record only for species that rotate, so it must not be read for the
  // others.
  if (g.SPECIES_INT(SI_ROTATIONAL_DOF, L) > 0) {
    g.SPECIES_INT(SI_ROTATION_NUMBER, L) = in.read_int("the rotational relaxation collision number" + of);
    say(r.summary, "and the relaxation collision number is", g.SPECIES_INT(SI_ROTATION_NUMBER, L));
  }
  // With no vibration in the whole gas the file has no mode count for any species, and the species
  // ends here.
  if (g.MAX_VIB_MODES == 0) return;
  g.VIB_MODES(L) = in.read_int_in("the number of vibrational modes" + of, 0, g.MAX_VIB_MODES);
  say(r.summary, "Species", L, " has", g.VIB_MODES(L), " vibrational modes");
  for (int32_t m = 1; m <= g.VIB_MODES(L); ++m) {
    const std::string mode = " of mode " + std::to_string(m) + of;
    g.VIB_TEMP(m, L) = read_positive(in, "the characteristic temperature" + mode);
    say(r.summary, "Char. temperature of mode", m, " of species", L, " is", g.VIB_TEMP(m, L));
    g.VIB_CONST(1, m, L) = in.read_real("the constant C1" + mode);
    g.VIB_CONST(2, m, L) = in.read_real("the constant C2" + mode);
    // Both constants are read in either case; the sign of C2 decides what C1 means. A positive C2
    // makes them a pair of constants, otherwise C1 alone is a fixed collision number.
    if (g.VIB_CONST(2, m, L) > 0.0f) {
      say(r.summary, "The constant C1 in eqn(6.53) is", g.VIB_CONST(1, m, L));
      say(r.summary, "The constant C2 in eqn(6.53) is", g.VIB_CONST(2, m, L));
    } else {
      say(r.summary, "The constant vibrational collision number is", g.VIB_CONST(1, m, L));
    }
  }
}

// The detailed gas block of gas option 0.
void read_detailed_gas(Reading& r) {
  GasState& g = r.s.gas;
  TextReader& in = r.in;
  g.SPECIES_COUNT = in.read_int_in("the number of molecular species", 1, MAX_SPECIES);
  say(r.summary, "The number of molecular species is", g.SPECIES_COUNT);
  g.MAX_VIB_MODES = in.read_int_in("the maximum number of vibrational modes", 0, MAX_MODES);
  say(r.summary, "Maximum number of vibrational modes of any species is", g.MAX_VIB_MODES);
  // Takes its sizes from the gas state, so the species and mode counts must already be stored.
  allocate_species_arrays(g);
  g.REACTION_COUNT = in.read_int_in("the number of chemical reactions", 0, MAX_REACTIONS);
  say(r.summary, "The number of chemical reactions is", g.REACTION_COUNT);
  // The table count has a record only when there are reactions; without them it has to read as 0.
  g.THIRD_BODY_TABLE_COUNT = 0;
  if (g.REACTION_COUNT > 0) {
    g.THIRD_BODY_TABLE_COUNT = in.read_int_in("the number of third-body tables", 0, MAX_TABLES);
    say(r.summary, "The number of third-body tables is", g.THIRD_BODY_TABLE_COUNT);
    allocate_reaction_input(g);
    for (int32_t n = 1; n <= g.REACTION_COUNT; ++n) read_reaction(r, n);
    // The tables follow the reactions that refer to them, which is why their count is read ahead
    // of both.
    for (int32_t t = 1; t <= g.THIRD_BODY_TABLE_COUNT; ++t) {
      say(r.summary);
      say(r.summary, "The following data is for third-body probability", t);
      say(r.summary);
      for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
        g.THIRD_BODY_INPUT(t, L) = in.read_real("the efficiency of species " + std::to_string(L) +
                                                " in third-body table " + std::to_string(t));
        say(r.summary, "That for species", L, " is", g.THIRD_BODY_INPUT(t, L));
      }
    }
  }
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) read_species(r, L);
}

// Item 23 and the detailed block: the gas.
void read_gas(Reading& r) {
  CaseLevel& s = r.s;
  // Option 0 continues with the detailed block in the file; 1 to 7 have no such block and are
  // filled by LOAD_GAS_MODEL, which also receives the summary.
  s.gas.GAS_OPTION = r.in.read_int_in("the gas option", 0, 7);
  if (s.gas.GAS_OPTION == 0) {
    say(r.summary, "The gas data is read in detail");
    read_detailed_gas(r);
  } else {
    LOAD_GAS_MODEL(s, s.gas.GAS_OPTION, r.summary);
  }
}

// The simulated molecules that the stream density puts into the empty working section:
// per metre of depth in plane flow, in the revolved section with its radial weighting
// factors W = max(1, r / WEIGHTING_RADIUS) in axially symmetric flow.
double stream_molecules(const CaseLevel& s) {
  // Needs the limits, weighting, stream density and FNUM in place. In plane flow, a density of
  // 1e20 over an area of 1 with FNUM 1e14 gives 1000000 molecules.
  const CaseParams& p = s.cas;
  const double length = double{p.XMAX} - p.XMIN, a = p.YMIN, b = p.YMAX;
  double area = length * (b - a);
  if (s.sw.AXISYMMETRIC == 1) {  // 2 pi times the integral of r / W over the radius
    // Without weighting the radius is set to b, so the whole section counts as lying inside it and
    // the second term below becomes 0.
    const double w = s.sw.RADIAL_WEIGHTING == 1 ? double{p.WEIGHTING_RADIUS} : b;
    const double lo = std::min(a, w), hi = std::min(b, w);
    // Inside the radius w the factor is 1 and r is integrated; beyond it r / W is the constant w.
    // For a = 0, b = 3, w = 1 that gives 0.5 + 1 x 2 = 2.5, against 4.5 without weighting. If a
    // lies beyond w, hi equals lo and only the second term remains.
    area = 2.0 * phys::PI * length * ((hi * hi - lo * lo) / 2.0 + w * std::max(0.0, b - std::max(a, w)));
  }
  return double{p.STREAM_DENSITY} * area / p.FNUM;
}

// Items 25 to 33: molecule weight, time scales, sampling plan, molecule capacity.
void read_run_control(Reading& r) {
  CaseLevel& s = r.s;
  TextReader& in = r.in;
  // The smaller value is chosen in 64 bits before the cast, so a large memory cannot overflow the
  // 32-bit count.
  const int32_t most = static_cast<int32_t>(std::min<int64_t>(MAX_STORE, fitting_count(BYTES_PER_MOLECULE)));
  s.cas.FNUM = read_positive(in, "FNUM");
  // Bodies take part of the section, but not nine tenths of it: a run that needs ten
  // times the molecules the memory holds would only grow its store until it fails.
  const double fill = stream_molecules(s);
  // The factor is a double on purpose: 10 times 300000000 would not fit a 32-bit integer. In the
  // message, fill is capped at 1.0e38 so that its conversion to float stays finite.
  if (fill > 10.0 * most)
    in.reject("FNUM giving a number of simulated molecules that fits the memory of this machine (found " +
              short_real(s.cas.FNUM) + ": the stream puts " + short_real(static_cast<float>(std::min(fill, 1.0e38))) +
              " molecules into the working section, " + std::to_string(most) + " fit)");
  say(r.summary, "Each simulated molecule represents", s.cas.FNUM, " real molecules");
  s.cas.REFERENCE_TIME = read_positive(in, "the reference time");
  say(r.summary, "The reference time is", s.cas.REFERENCE_TIME);
  s.sw.STEADY_SAMPLING = in.read_int("the sampling code (0 unsteady, 1 steady)") != 0 ? 1 : 0;
  say(r.summary, s.sw.STEADY_SAMPLING == 0 ? "The sampling is for an unsteady flow"
                                           : "The sampling is for an eventual steady flow");
  s.cas.OUTPUT_INTERVAL = read_positive(in, "the output interval");
  say(r.summary, "Results are output at intervals of", s.cas.OUTPUT_INTERVAL, " times the reference time");
  // Steady sampling has no record for the fraction, so it keeps this value, the whole interval.
  s.cas.AVERAGING_FRACTION = 1.0f;
  if (s.sw.STEADY_SAMPLING == 0) {
    s.cas.AVERAGING_FRACTION = in.read_positive("the fraction of the output interval for time-averaging", 1.0f);
    say(r.summary, "Fraction of time interval for time-averaging", s.cas.AVERAGING_FRACTION);
  }
  s.cas.SAMPLES_PER_OUTPUT = in.read_int_in("the number of samples in each output interval", 1, MAX_POINTS);
  say(r.summary, "There are", s.cas.SAMPLES_PER_OUTPUT, " samples in each output interval");
  // Present in the file only for steady sampling; otherwise STEADY_AFTER_OUTPUTS is left as it
  // was.
  if (s.sw.STEADY_SAMPLING == 1) {
    s.cas.STEADY_AFTER_OUTPUTS = in.read_int_in("the output intervals before steady flow", 0, MAX_POINTS);
    say(r.summary, "Steady flow is assumed after", s.cas.STEADY_AFTER_OUTPUTS, " output intervals");
  }
  s.cas.MOVES_PER_COLLISION_TIME = in.read_int_in("the molecule moves per mean collision time", 1, MAX_POINTS);
  say(r.summary, "There are", s.cas.MOVES_PER_COLLISION_TIME, " molecule moves each mean collision time");
  s.cas.MNM = in.read_int_in("the maximum number of molecules (for the memory of this machine)", 1, most);
  say(r.summary, "The maximum number of molecules is", s.cas.MNM);
}

}  // namespace

// Describes why a section is too thin, for read_frame to reject.
std::string section_problem(const Box& b) {
  const float width = b.x1 - b.x0, height = b.y1 - b.y0;
  const float far = std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
  // The required side grows with the distance from the origin, because the spacing of floats does.
  // For x from 1000 to 1000.05 the minimum is about 0.1, so a width of 0.05 is refused; floats
  // near 1000 are about 0.00006 apart.
  const float shortest = std::max(case_limits::MIN_SIDE, 1.0e-4f * far);
  if (width >= shortest && height >= shortest) return "";
  return "it is " + short_real(width) + " by " + short_real(height) + ", each side must be at least " +
         short_real(shortest);
}

bool outside_section(const SurfacePoint& p, const Box& b) {
  // Allows for rounding, such as that of arc points computed with sine and cosine. A section of 2
  // by 1 gets a margin of 0.0002 on all sides.
  const float tol = 1.0e-4f * std::max(b.x1 - b.x0, b.y1 - b.y0);
  // The negated form makes a NaN coordinate count as outside.
  return !(p.x >= b.x0 - tol && p.x <= b.x1 + tol && p.y >= b.y0 - tol && p.y <= b.y1 + tol);
}

// atan2 gives angles from -pi to pi; adding a full turn to the negative ones leaves a range from 0
// to 2 pi, which the direction tests in segment_points rely on.
float arc_angle(float x, float y, float xc, float yc) {
  const float a = std::atan2(y - yc, x - xc);
  return a < 0.0f ? a + phys::TWO_PI : a;
}

// Returns n points for n of at least 1. The first segment includes its start point; later ones
// leave it out, because the previous segment's end already stands there. The last point is the
// segment's end, up to rounding.
std::vector<SurfacePoint> segment_points(const Segment& seg, int32_t s, int32_t k, int32_t n) {
  std::vector<SurfacePoint> pts;
  float r1 = 0.0f, a1 = 0.0f, a2 = 0.0f;
  if (seg.type != 1) {
    r1 = std::sqrt((seg.xs - seg.xc) * (seg.xs - seg.xc) + (seg.ys - seg.yc) * (seg.ys - seg.yc));
    const float r2 = std::sqrt((seg.xe - seg.xc) * (seg.xe - seg.xc) + (seg.ye - seg.yc) * (seg.ye - seg.yc));
    // Tested before the ratio below, which divides by r1.
    if (r1 == 0.0f)
      throw FatalError("Line " + std::to_string(s) + " arc segment " + std::to_string(k) +
                       " starts at its center, which gives elements of zero length");
    // The end may lie up to 0.1 percent off the radius of the start. The points use r1 throughout,
    // so such an end is moved onto the circle.
    if (r2 / r1 < 0.999f || r2 / r1 > 1.001f)
      throw FatalError("Line " + std::to_string(s) + " arc segment " + std::to_string(k) +
                       " ends are not on circle centered at " + short_real(seg.xc) + " " + short_real(seg.yc));
    a1 = arc_angle(seg.xs, seg.ys, seg.xc, seg.yc);
    a2 = arc_angle(seg.xe, seg.ye, seg.xc, seg.yc);
  }
  if (k == 1) {
    pts.push_back({seg.xs, seg.ys});
    // If this leaves 0, the loop does not run and there is no division by zero.
    n -= 1;
  }
  const float d = a2 - a1;
  for (int32_t i = 1; i <= n; ++i) {
    const float fi = static_cast<float>(i), fn = static_cast<float>(n);
    if (seg.type == 1) {
      pts.push_back({seg.xs + fi * (seg.xe - seg.xs) / fn, seg.ys + fi * (seg.ye - seg.ys) / fn});
      continue;
    }
    float a;
    if (seg.type == 2) {
      // Clockwise; an arc that ends where it starts sweeps the whole circle.
      if (a1 <= a2) {
        // The clockwise way from a smaller to a larger angle passes through 0, so the sweep is 2
        // pi - d. From pi/2 to pi it is 3 pi/2, and the last angle is -pi, which becomes pi after
        // the correction.
        a = a1 - fi * (phys::TWO_PI - d) / fn;
        if (a < 0.0f) a += phys::TWO_PI;
      } else {
        // Here d is negative, so the angle falls directly from a1 to a2.
        a = a1 + fi * d / fn;
      }
    } else if (a1 < a2) {
      a = a1 + fi * d / fn;
    } else {
      // The anticlockwise way passes through 2 pi: from 3 pi/2 to pi/2, d is -pi and the sweep is
      // pi, ending at 5 pi/2, brought back to pi/2. Equal angles give d = 0 and a full circle.
      a = a1 + fi * (d + phys::TWO_PI) / fn;
      if (a > phys::TWO_PI) a -= phys::TWO_PI;
    }
    pts.push_back({seg.xc + r1 * std::cos(a), seg.yc + r1 * std::sin(a)});
  }
  return pts;
}

// The weights rise by ratio - 1 from layers - 1, which makes the last exactly ratio times the
// first in whole numbers. For 4 layers and ratio 3 they are 3, 5, 7, 9. A single layer gets the
// weight 0, and a count of 0 or less gives no weights.
std::vector<int32_t> layer_weights(int32_t layers, int32_t ratio) {
  std::vector<int32_t> w(static_cast<size_t>(std::max(layers, 0)));
  for (size_t k = 0; k < w.size(); ++k) w[k] = k == 0 ? layers - 1 : w[k - 1] + ratio - 1;
  return w;
}

void read_case_data(CaseLevel& s, const std::string& dat_path, const std::string& txt_path) {
  // The members are initialised in the order in which Reading declares them. The summary has no
  // path yet; txt_path is first used when saving.
  Reading r{s, TextReader(dat_path, TextLines::Refuse), TextWriter()};
  say(r.summary, "Data summary for program VESK");
  read_frame(r);
  for (int32_t surface = 1; surface <= s.cas.SURFACE_COUNT; ++surface) read_surface(r, surface);
  read_flow(r);
  read_gas(r);
  read_run_control(r);
  // Called once the last expected record has been read and before the summary is saved.
  r.in.finish();
  say(r.summary, gas_in_force(s).c_str());
  // Only a case read through to its end reaches this point, so a failure further up does not save
  // a new summary.
  if (!r.summary.save(txt_path)) throw FatalError(txt_path + ": cannot write the data summary");
  // Runs last, with all of the case's input in place. If the summary cannot be saved, the
  // exception above leaves the gas model unfinished.
  FINISH_GAS_MODEL(s);
}

// The fixed names are relative paths, so they refer to the current working directory of the
// process.
void READ_CASE_DATA(CaseLevel& s) { read_case_data(s, "VESKD.DAT", "VESKD.TXT"); }

}  // namespace kolv
