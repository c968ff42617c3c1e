#include "exchange/sparta_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "case/gas_models.h"
#include "core/errors.h"
#include "exchange/exchange_case.h"
#include "results/output_files.h"

namespace kolv {

namespace {

constexpr double ATOMIC_MASS_UNIT = 1.66054e-27;  // kg

// Appends one printf-formatted line to a text.
void put(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(std::string& text, const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  text += buf;
  text += '\n';
}

// SPARTA's letter for the boundary of a side of the working section: the axis of an
// axially symmetric flow, a specularly reflecting plane of symmetry, or an outflow face
// (a stream side lets the stream in through fix emit/face as well).
char boundary_letter(SideType t) {
  switch (t) {
    case SideType::Axis: return 'a';
    case SideType::Symmetry: return 'r';
    default: return 'o';
  }
}

constexpr const char* FACE_NAMES[5] = {"", "xlo", "xhi", "ylo", "yhi"};

bool vibrates(const GasState& g, int32_t L) { return g.MAX_VIB_MODES > 0 && g.VIB_MODES(L) > 0; }

// Whether a species' vibrational collision number depends on the collision energy (C2 > 0)
// or is a constant C1.
bool variable_vibration(const GasState& g, int32_t L) { return vibrates(g, L) && g.VIB_CONST(2, 1, L) > 0.0f; }

bool any_variable_vibration(const GasState& g) {
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L)
    if (variable_vibration(g, L)) return true;
  return false;
}

// The stagnation temperature of the stream, as the conversion estimates it.
double stagnation_temperature(const CaseParams& c) {
  const double a = std::sqrt(c.STREAM_TEMPERATURE * phys::GAMMA_K_AIR / phys::MASS_AIR);
  const double m = std::sqrt(double(c.STREAM_U) * c.STREAM_U + double(c.STREAM_V) * c.STREAM_V) / a;
  return (m * m / 5.0 + 1.0) * c.STREAM_TEMPERATURE;
}

std::string species_file(const ResultsLevel& s, const std::vector<std::string>& names) {
  const GasState& g = s.gas;
  std::string t = "# the species of the KOLV case: id, molecular weight, mass (kg), rotational degrees of freedom,\n"
                  "# inverse rotational relaxation number, vibrational degrees of freedom, inverse vibrational\n"
                  "# relaxation number, vibrational temperature (K), species weight, charge\n";
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
    const double mass = g.SPECIES_DATA(SD_MASS, L);
    const int32_t rot = g.SPECIES_INT(SI_ROTATIONAL_DOF, L);
    const int32_t z = g.SPECIES_INT(SI_ROTATION_NUMBER, L);
    const bool vib = vibrates(g, L);
    put(t, "%s %.6g %.6g %d %.6g %d %.6g %.6g 1 0", names[L - 1].c_str(), mass / ATOMIC_MASS_UNIT, mass, rot,
        rot > 0 && z > 0 ? 1.0 / z : 0.0, vib ? 2 : 0, vib ? 1.0 / g.VIB_CONST(1, 1, L) : 0.0,
        vib ? g.VIB_TEMP(1, L) : 0.0);
  }
  return t;
}

// The variable hard sphere of each species (alpha 1); with a vibrational collision number
// that depends on the collision energy, SPARTA's variable relaxation: the rotational
// number constant (Parker's T* = 0) and the vibrational constants C1, C2 of KOLV; a
// species with a constant vibrational number then gets C1 that gives it at the stream's
// stagnation temperature.
std::string vss_file(const ResultsLevel& s, const std::vector<std::string>& names) {
  const GasState& g = s.gas;
  const bool variable = any_variable_vibration(g);
  std::string t = variable ? "# id, diameter (m), omega, reference temperature (K), alpha, Zrot, T*, C1, C2\n"
                           : "# id, diameter (m), omega, reference temperature (K), alpha\n";
  const double t0 = stagnation_temperature(s.cas);
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
    const double omega = g.SPECIES_DATA(SD_OMEGA, L);
    char head[256];
    std::snprintf(head, sizeof head, "%s %.6g %.6g %.6g 1", names[L - 1].c_str(), g.SPECIES_DATA(SD_DIAMETER, L),
                  omega, g.SPECIES_DATA(SD_TREF, L));
    if (!variable) {
      put(t, "%s", head);
      continue;
    }
    const int32_t z = g.SPECIES_INT(SI_ROTATION_NUMBER, L);
    double c1 = 1.0, c2 = 0.0;
    if (variable_vibration(g, L)) {
      c1 = g.VIB_CONST(1, 1, L);
      c2 = g.VIB_CONST(2, 1, L);
    } else if (vibrates(g, L)) {
      c1 = g.VIB_CONST(1, 1, L) * std::pow(t0, omega);
    }
    put(t, "%s %d 0 %.6g %.6g", head, z > 0 ? z : 1, c1, c2);
  }
  return t;
}

// KOLV's reactions for SPARTA's total collision energy model: a dissociation, exchange or
// recombination per KOLV reaction; a recombination whose third body is a table of
// efficiencies becomes one recombination per third-body species of non-zero efficiency,
// its rate scaled by that efficiency.
std::string reaction_file(const ResultsLevel& s, const std::vector<std::string>& names) {
  const GasState& g = s.gas;
  std::string t = "# KOLV's reactions: reactants --> products; type, style A, internal degrees of freedom,\n"
                  "# activation energy (J), pre-exponential factor (SI), temperature exponent, energy (J)\n";
  auto name = [&](int32_t L) { return names[L - 1].c_str(); };
  for (int32_t r = 1; r <= g.REACTION_COUNT; ++r) {
    const int32_t a = g.REACTANTS(1, r), b = g.REACTANTS(2, r);
    const double dof = g.REACTION_DATA(RD_INTERNAL_DOF, r), ea = g.REACTION_DATA(RD_ACTIVATION_ENERGY, r);
    const double pre = g.REACTION_DATA(RD_PRE_EXPONENTIAL, r) * 1.0e-10;
    const double exponent = g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r), energy = g.REACTION_DATA(RD_REACTION_ENERGY, r);
    const char* coefficients = "%c A %.6g %.6g %.6g %.6g %.6g";
    if (g.PRODUCT_COUNT(1, r) == 2) {
      put(t, "%s + %s --> %s + %s + %s", name(a), name(b), name(g.PRODUCTS(1, r, 1)), name(g.PRODUCTS(1, r, 2)),
          name(g.PRODUCTS(2, r, 1)));
      put(t, coefficients, 'D', dof, ea, pre, exponent, energy);
    } else if (g.PRODUCT_COUNT(2, r) == 1) {
      put(t, "%s + %s --> %s + %s", name(a), name(b), name(g.PRODUCTS(1, r, 1)), name(g.PRODUCTS(2, r, 1)));
      put(t, coefficients, 'E', dof, ea, pre, exponent, energy);
    } else {
      const int32_t third = g.PRODUCTS(2, r, 1);
      for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
        const double efficiency = third > 0 ? (L == third ? 1.0 : 0.0) : g.THIRD_BODY(-third, L);
        if (efficiency <= 0.0) continue;
        put(t, "%s + %s --> %s + %s", name(a), name(b), name(g.PRODUCTS(1, r, 1)), name(L));
        put(t, coefficients, 'R', dof, ea, pre * efficiency, exponent, energy);
      }
    }
  }
  return t;
}

// A coordinate within the geometry tolerance of a side of the working section lies on
// it: an open surface's ends then lie exactly on the box, as SPARTA requires.
float on_side(float v, float lo, float hi, float tolerance) {
  if (std::fabs(v - lo) < tolerance) return lo;
  if (std::fabs(v - hi) < tolerance) return hi;
  return v;
}

// The surface elements as SPARTA's lines, one per element and numbered as KOLV numbers
// them, of type the surface's number. SPARTA's flow side is on the left of a line
// (its normal is z x (p2 - p1)), KOLV's on the right of its element: each line runs from
// the element's second point to its first. The last point of a closed surface is its
// first, so that the surface is watertight.
std::string surface_file(const ResultsLevel& s) {
  const GeometryState& g = s.geom;
  const CaseParams& c = s.cas;
  std::vector<int32_t> index(static_cast<size_t>(g.POINT_COUNT) + 1);
  for (int32_t p = 1; p <= g.POINT_COUNT; ++p) index[static_cast<size_t>(p)] = p;
  for (int32_t surf = 1; surf <= c.SURFACE_COUNT; ++surf) {
    if (g.SURF_POINT_OFFSET(2, surf) != 1) continue;
    const int32_t first = g.SURF_POINT_OFFSET(1, surf) + 1;
    index[static_cast<size_t>(first + g.SURF_ELEMENT_COUNT(1, surf))] = first;
  }
  std::string t = "KOLV surfaces: one line per surface element, of type its surface number\n\n";
  put(t, "%d points\n%d lines\n\nPoints\n", g.POINT_COUNT, g.ELEMENT_COUNT);
  const float tol = g.GEOMETRY_TOLERANCE;
  for (int32_t p = 1; p <= g.POINT_COUNT; ++p)
    put(t, "%d %.9g %.9g", p, on_side(g.PT_X(p), c.XMIN, c.XMAX, tol), on_side(g.PT_Y(p), c.YMIN, c.YMAX, tol));
  put(t, "\nLines\n");
  for (int32_t e = 1; e <= g.ELEMENT_COUNT; ++e)
    put(t, "%d %d %d %d", e, g.PT_SURF(g.EL_PTS(EP_FIRST, e)), index[static_cast<size_t>(g.EL_PTS(EP_SECOND, e))],
        index[static_cast<size_t>(g.EL_PTS(EP_FIRST, e))]);
  return t;
}

// surf_collide of a surface: diffuse at its temperature, specular, or SPARTA's adiabatic
// wall (no energy exchanged, as KOLV's diffuse wall of zero heat transfer).
std::string wall_model(const ResultsLevel& s, int32_t surf) {
  char buf[128];
  switch (s.geom.SURF_WALL_MODEL(surf)) {
    case WallModel::Diffuse:
      std::snprintf(buf, sizeof buf, "diffuse %.6g 1.0", s.surf.SURF_TEMP(surf));
      return buf;
    case WallModel::Specular:
      return "specular";
    case WallModel::Adiabatic:
      break;
  }
  return "adiabatic";
}

std::string input_deck(const ResultsLevel& s, const std::vector<std::string>& names) {
  const CaseParams& c = s.cas;
  const Switches& sw = s.sw;
  const GasState& g = s.gas;
  const SpartaPlan plan = sparta_plan(s);
  std::string t;
  put(t, "# A KOLV case for SPARTA (written by kolv export-sparta; see README.txt)");
  put(t, "# Scale the run with -var NAME VALUE on SPARTA's command line.");
  put(t, "variable fnum index %.6g    # real molecules per simulated molecule", plan.fnum);
  put(t, "variable steps index %ld    # steps of the transient before the sampling", plan.transient);
  put(t, "variable nsample index %ld    # flow samples (the surfaces are sampled at every step between them)",
      plan.samples);
  put(t, "variable every index %ld    # steps between flow samples", plan.every);
  put(t, "variable seed index 12345    # random seed\n");
  put(t, "seed ${seed}");
  put(t, "dimension 2");
  put(t, "global gridcut 0.0");
  const SideType* side = sw.SIDE_TYPE;
  put(t, "boundary %c%c %c%c p", boundary_letter(side[SIDE_MIN_X]), boundary_letter(side[SIDE_MAX_X]),
      boundary_letter(side[SIDE_MIN_Y]), boundary_letter(side[SIDE_MAX_Y]));
  put(t, "create_box %.9g %.9g %.9g %.9g -0.5 0.5", c.XMIN, c.XMAX, c.YMIN, c.YMAX);
  put(t, "create_grid %d %d 1", c.X_DIVISIONS, c.Y_DIVISIONS);
  put(t, "balance_grid rcb cell");
  put(t, "global nrho %.6g fnum ${fnum}", c.STREAM_DENSITY);
  if (sw.AXISYMMETRIC == 1 && sw.RADIAL_WEIGHTING == 1)
    put(t, "global weight cell radius/only    # a molecule at radius r stands for fnum r real ones");
  std::string list;
  for (const std::string& n : names) list += " " + n;
  put(t, "species kolv.species%s", list.c_str());
  put(t, "mixture stream%s vstream %.6g %.6g 0 temp %.6g", list.c_str(), c.STREAM_U, c.STREAM_V, c.STREAM_TEMPERATURE);
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L)
    put(t, "mixture stream %s frac %.6g", names[L - 1].c_str(), g.STREAM_FRACTION(L));
  if (c.SURFACE_COUNT > 0) {
    put(t, "read_surf data.kolv type");
    for (int32_t surf = 1; surf <= c.SURFACE_COUNT; ++surf) {
      put(t, "group s%d surf type %d", surf, surf);
      put(t, "surf_collide w%d %s", surf, wall_model(s, surf).c_str());
      put(t, "surf_modify s%d collide w%d", surf, surf);
    }
  }
  put(t, "collide vss all kolv.vss%s", any_variable_vibration(g) ? " relax variable" : "");
  if (g.MAX_VIB_MODES > 0) put(t, "collide_modify vibrate discrete");
  if (g.REACTION_COUNT > 0) put(t, "react tce kolv.tce");
  put(t, "create_particles stream n 0    # the working section filled with the stream, as KOLV starts");
  std::string faces;
  for (int32_t k = SIDE_MIN_X; k <= SIDE_MAX_Y; ++k)
    if (side[k] == SideType::Stream) faces += std::string(" ") + FACE_NAMES[k];
  if (!faces.empty()) put(t, "fix kin emit/face stream%s", faces.c_str());
  put(t, "timestep %.9g\n", plan.dt);
  put(t, "stats 100");
  put(t, "stats_style step cpu np nattempt ncoll nscoll");
  put(t, "run ${steps}\n");
  put(t, "# The sampling: surface tallies at every step, the flow every ${every} steps.");
  put(t, "reset_timestep 0");
  put(t, "variable sampled equal ${every}*${nsample}");
  put(t, "compute ksurf surf all species n nflux_incident press shx shy shz etot");
  put(t, "fix ksurf ave/surf all 1 ${sampled} ${sampled} c_ksurf[*]");
  put(t, "compute kgrid grid all species n nrho u v w usq vsq wsq erot evib");
  put(t, "compute kcoll gas/collision/grid all all");
  put(t, "fix kgrid ave/grid all ${every} ${nsample} ${sampled} c_kgrid[*] c_kcoll");
  put(t, "dump ksurf surf all ${sampled} %s id f_ksurf[*]", SPARTA_SURFACE_DUMP);
  put(t, "dump kgrid grid all ${sampled} %s id xc yc vol f_kgrid[*]", SPARTA_GRID_DUMP);
  put(t, "run ${sampled}");
  return t;
}

std::string readme(const ResultsLevel& s, const std::string& case_dir) {
  const SpartaPlan plan = sparta_plan(s);
  std::string t;
  put(t, "SPARTA deck of the KOLV case %s, written by kolv export-sparta.\n", case_dir.c_str());
  put(t, "Run it with MPI (here 64 processes), then bring the results back into KOLV:\n");
  put(t, "    mpirun -np 64 spa_mpi -in in.kolv");
  put(t, "    kolv import-sparta THIS_FOLDER %s [--images]\n", case_dir.c_str());
  put(t, "Variables (change with -var NAME VALUE, e.g. mpirun -np 64 spa_mpi -var fnum 1e13 -in in.kolv):");
  put(t, "  fnum     %-12.6g real molecules per simulated molecule (KOLV's value after its molecule increase);",
      plan.fnum);
  put(t, "           a tenth of it gives ten times the molecules and a tenth of the scatter squared");
  put(t, "  steps    %-12ld steps of the transient (KOLV's estimate of the time to a steady flow)", plan.transient);
  put(t, "  nsample  %-12ld flow samples after the transient", plan.samples);
  put(t, "  every    %-12ld steps between flow samples; the surfaces are sampled at every step", plan.every);
  put(t, "  seed     12345        the random seed\n");
  put(t, "The time step is %.6g s, KOLV's time step at set-up (the smallest of its cell time steps).", plan.dt);
  put(t, "Expect about %.0f simulated molecules in the steady flow at this fnum (proportionally more for a",
      plan.molecules);
  put(t, "smaller one). SPARTA took about 0.13 kilobytes per molecule and 1.5 megabytes of grid per process");
  put(t, "for the default example of KOLV (89000 molecules on 2 processes).");
  put(t, "The results are written at the end of the run to %s and %s.", SPARTA_SURFACE_DUMP, SPARTA_GRID_DUMP);
  put(t, "VESKD.DAT is the general case data of the export; the import sets the case up from it.");
  return t;
}

void make_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    throw FatalError(path + ": the folder for the SPARTA deck cannot be made (" + std::strerror(errno) + ")");
}

}  // namespace

SpartaPlan sparta_plan(const ResultsLevel& s) {
  SpartaPlan p;
  const CaseParams& c = s.cas;
  p.dt = s.clock.INITIAL_DTM;
  // KOLV raises its molecules once, near the steady flow, to three quarters of the
  // maximum; a radially weighted molecule at radius r stands for FNUM r / WEIGHTING_RADIUS.
  const double target = 0.75 * c.MAX_MOLECULES;
  const double count = s.count.MOLECULE_COUNT;
  p.fnum = count < target && count > 0 ? c.FNUM * count / target : c.FNUM;
  p.molecules = count < target ? target : count;
  if (s.sw.AXISYMMETRIC == 1 && s.sw.RADIAL_WEIGHTING == 1) p.fnum /= c.WEIGHTING_RADIUS;
  // The transient: KOLV's steady-flow time, at least two passages of the stream (or of
  // the molecules' most probable thermal speed, when faster) over the working section.
  const double passage = (c.XMAX - c.XMIN + c.YMAX - c.YMIN) / std::max(c.STREAM_SPEED, c.VMP_MAX);
  const double transient = std::max(double(s.clock.STEADY_FLOW_TIME), 2.0 * passage);
  p.transient = static_cast<long>(std::ceil(transient / p.dt));
  p.every = std::max(1L, std::lround(s.clock.SAMPLE_INTERVAL / p.dt));
  p.samples = std::max(1L, p.transient / p.every);
  return p;
}

std::vector<std::string> sparta_species(const ResultsLevel& s) {
  std::vector<std::string> names;
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) {
    std::string n = species_name(s.gas, L);
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    names.push_back(n);
  }
  return names;
}

std::string sparta_refusal(const ResultsLevel& s) {
  const CaseParams& c = s.cas;
  const Switches& sw = s.sw;
  if (sw.DISTURBANCE_BOUNDARY != 0)
    return "the flow cut-off line (flow disturbance boundary) has no SPARTA equivalent";
  for (int32_t k = SIDE_MIN_X; k <= SIDE_MAX_Y; ++k)
    if (sw.SIDE_TYPE[k] == SideType::Axis && (k != SIDE_MIN_Y || c.YMIN != 0.0f))
      return "an axis of symmetry other than the side y = 0 at the minimum y has no SPARTA equivalent";
  for (int32_t surf = 1; surf <= c.SURFACE_COUNT; ++surf)
    if (s.surf.SURF_VEL(1, surf) != 0.0f || s.surf.SURF_VEL(2, surf) != 0.0f)
      return "the moving wall of surface " + std::to_string(surf) + " (a surface velocity) is not exported";
  const GasState& g = s.gas;
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
    const int32_t rot = g.SPECIES_INT(SI_ROTATIONAL_DOF, L);
    if (rot != 0 && rot != 2 && rot != 3)
      return "species " + std::to_string(L) + " has " + std::to_string(rot) +
             " rotational degrees of freedom; SPARTA takes 0, 2 or 3";
    if (g.MAX_VIB_MODES > 0 && g.VIB_MODES(L) > 1)
      return "species " + std::to_string(L) + " has " + std::to_string(g.VIB_MODES(L)) +
             " vibrational modes; the export takes one at most";
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> sparta_deck(const ResultsLevel& s, const std::string& general_data) {
  const std::vector<std::string> names = sparta_species(s);
  std::vector<std::pair<std::string, std::string>> files = {
      {"in.kolv", input_deck(s, names)},
      {"kolv.species", species_file(s, names)},
      {"kolv.vss", vss_file(s, names)},
      {"VESKD.DAT", general_data}};
  if (s.cas.SURFACE_COUNT > 0) files.emplace_back("data.kolv", surface_file(s));
  if (s.gas.REACTION_COUNT > 0) files.emplace_back("kolv.tce", reaction_file(s, names));
  return files;
}

std::string export_sparta(const std::string& case_dir, const std::string& out_dir, bool use_general_data) {
  auto s = std::make_unique<ResultsLevel>();
  const std::string general = read_exchange_case(*s, case_dir, use_general_data ? case_dir + "/VESKD.DAT" : "");
  const std::string refusal = sparta_refusal(*s);
  if (!refusal.empty()) throw FatalError("kolv export-sparta: " + case_dir + ": " + refusal + "; nothing was written");
  set_up_exchange_flow(*s);
  std::vector<std::pair<std::string, std::string>> files = sparta_deck(*s, general);
  files.emplace_back("README.txt", readme(*s, case_dir));
  make_folder(out_dir);
  for (const auto& [name, text] : files) write_output_file(out_dir + "/" + name, text);
  return files.back().second;
}

}  // namespace kolv
