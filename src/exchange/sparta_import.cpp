#include "exchange/sparta_import.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "core/errors.h"
#include "exchange/exchange_case.h"
#include "exchange/sparta_export.h"
#include "results/output.h"

namespace kolv {

size_t SpartaDump::column(const std::string& name, const std::string& file) const {
  for (size_t k = 0; k < columns.size(); ++k)
    if (columns[k] == name) return k;
  throw FatalError(file + ": the dump has no column " + name + " (was it written by the exported in.kolv?)");
}

SpartaDump read_sparta_dump(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw FatalError(path + ": cannot be read (SPARTA writes it at the end of the run of in.kolv)");
  SpartaDump best, now;
  best.step = -1;
  std::string line;
  int number = 0;
  long count = -1;
  auto fail = [&](const std::string& what) { throw FatalError(path + ", line " + std::to_string(number) + ": " + what); };
  auto next = [&]() {
    if (!std::getline(in, line)) fail("the file ends inside a snapshot");
    ++number;
    return line;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("ITEM: TIMESTEP", 0) == 0) {
      now = SpartaDump();
      now.step = std::stol(next());
    } else if (line.rfind("ITEM: NUMBER OF", 0) == 0) {
      count = std::stol(next());
    } else if (line.rfind("ITEM: BOX BOUNDS", 0) == 0) {
      for (int k = 0; k < 3; ++k) next();
    } else if (line.rfind("ITEM: SURFS", 0) == 0 || line.rfind("ITEM: CELLS", 0) == 0) {
      std::istringstream names(line.substr(11));
      for (std::string n; names >> n;) now.columns.push_back(n);
      if (count < 0) fail("expected the number of rows before the rows");
      for (long r = 0; r < count; ++r) {
        std::istringstream values(next());
        std::vector<double> row;
        for (double v; values >> v;) row.push_back(v);
        if (row.size() != now.columns.size())
          fail("expected " + std::to_string(now.columns.size()) + " numbers, found " + std::to_string(row.size()));
        now.rows.push_back(std::move(row));
      }
      if (now.step >= best.step) best = now;
    }
  }
  if (best.step < 0) throw FatalError(path + ": holds no snapshot of SPARTA's dump");
  return best;
}

namespace {

// Values per species of the deck's computes, in their order.
constexpr int SURFACE_VALUES = 7;  // n nflux_incident press shx shy shz etot
enum SurfaceValue { SV_N, SV_FLUX, SV_PRESS, SV_SHX, SV_SHY, SV_SHZ, SV_ETOT };
constexpr int GRID_VALUES = 10;    // n nrho u v w usq vsq wsq erot evib
enum GridValue { GV_N, GV_NRHO, GV_U, GV_V, GV_W, GV_USQ, GV_VSQ, GV_WSQ, GV_EROT, GV_EVIB };

// The first column of a fix's per-species values in a dump.
size_t first_fix_column(const SpartaDump& d, const char* fix, const std::string& file) {
  return d.column(std::string("f_") + fix + "[1]", file);
}

// The mean energy that a diffuse wall at temperature tw gives a molecule of species L it
// reflects: 2 k tw of the flux's translation, k tw / 2 per rotational degree of freedom
// and the mean energy of its vibration at tw.
double reflected_energy(const GasState& g, int32_t L, double tw) {
  double e = (2.0 + 0.5 * g.SPECIES_INT(SI_ROTATIONAL_DOF, L)) * phys::BOLTZ * tw;
  if (g.MAX_VIB_MODES > 0)
    for (int32_t k = 1; k <= g.VIB_MODES(L); ++k) e += phys::BOLTZ * g.VIB_TEMP(k, L) / std::expm1(g.VIB_TEMP(k, L) / tw);
  return e;
}

// The surface sums of every element from SPARTA's tallies of its line over `steps`
// steps of the sampled time: the strikes, and the fluxes times the sampled time and the
// element's area over FNUM. SPARTA tallies the net energy; the reflected part is the
// flux of the diffuse wall's Maxwellian at its temperature, and for other walls the net
// energy is counted as incident.
void fill_surface_sums(ResultsLevel& s, const SpartaDump& d, const std::string& file, long steps, double sampled_time) {
  const GeometryState& g = s.geom;
  EngineState& e = s.eng;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  const size_t id = d.column("id", file), first = first_fix_column(d, "ksurf", file);
  if (d.columns.size() < first + static_cast<size_t>(SURFACE_VALUES * nsp))
    throw FatalError(file + ": expected the tallies of " + std::to_string(nsp) + " species");
  for (const std::vector<double>& row : d.rows) {
    const int32_t el = static_cast<int32_t>(row[id]);
    if (el < 1 || el > g.ELEMENT_COUNT)
      throw FatalError(file + ": surface element " + std::to_string(el) + " is not one of the case's " +
                       std::to_string(g.ELEMENT_COUNT));
    const double k = sampled_time * g.EL_DATA(ED_AREA, el) / s.cas.FNUM;
    const double nx = g.EL_DATA(ED_NX, el), ny = g.EL_DATA(ED_NY, el);
    const float tw = g.EL_DATA(ED_TEMPERATURE, el);
    const bool diffuse = s.geom.SURF_WALL_MODEL(g.PT_SURF(g.EL_PTS(EP_FIRST, el))) == WallModel::Diffuse;
    for (int32_t L = 1; L <= nsp; ++L) {
      const double* v = &row[first + static_cast<size_t>(SURFACE_VALUES * (L - 1))];
      double* ss = &e.SURF_SAMPLE(SS_STRIKES, el, L);
      ss[SS_STRIKES] = v[SV_N] * static_cast<double>(steps);
      ss[SS_WEIGHT] = v[SV_FLUX] * k;
      ss[SS_NORMAL_MOMENTUM] = v[SV_PRESS] * k;
      ss[SS_TANGENT_MOMENTUM] = (v[SV_SHX] * ny - v[SV_SHY] * nx) * k;
      ss[SS_THIRD_MOMENTUM] = v[SV_SHZ] * k;
      ss[SS_REFLECTED_ENERGY] = diffuse ? -v[SV_FLUX] * reflected_energy(s.gas, L, tw) * k : 0.0;
      ss[SS_INCIDENT_ENERGY] = v[SV_ETOT] * k - ss[SS_REFLECTED_ENERGY];
    }
  }
}

// The SPARTA grid cell of each point: the row of the most molecules among the rows of
// the grid cell (a cell cut into parts by a surface lists each part).
class GridRows {
 public:
  GridRows(const ResultsLevel& s, const SpartaDump& d, const std::string& file)
      : s_(s), d_(d), xc_(d.column("xc", file)), yc_(d.column("yc", file)), n_(first_fix_column(d, "kgrid", file)) {
    for (size_t r = 0; r < d.rows.size(); ++r) {
      const long key = cell_key(d.rows[r][xc_], d.rows[r][yc_]);
      const auto it = best_.find(key);
      if (it == best_.end() || molecules(r) > molecules(it->second)) best_[key] = r;
    }
  }
  // The row of the grid cell around (x, y), or -1.
  long row_at(double x, double y) const {
    const auto it = best_.find(cell_key(x, y));
    return it == best_.end() ? -1 : static_cast<long>(it->second);
  }

 private:
  long cell_key(double x, double y) const {
    const CaseParams& c = s_.cas;
    const long i = static_cast<long>(std::floor((x - c.XMIN) / s_.geom.CELL_WIDTH_X));
    const long j = static_cast<long>(std::floor((y - c.YMIN) / s_.geom.CELL_WIDTH_Y));
    return j * (c.X_DIVISIONS + 2L) + i;
  }
  double molecules(size_t r) const {
    double n = 0;
    for (int32_t L = 0; L < s_.gas.SPECIES_COUNT; ++L) n += d_.rows[r][n_ + static_cast<size_t>(GRID_VALUES * L)];
    return n;
  }
  const ResultsLevel& s_;
  const SpartaDump& d_;
  size_t xc_, yc_, n_;
  std::map<long, size_t> best_;
};

// The cell sums of every KOLV cell from the SPARTA grid cell around its centroid, as if
// KOLV had sampled that flow `samples` times over the sampled time: the weights give
// SPARTA's number density in the KOLV cell's volume, the molecules SPARTA's count scaled
// by the volumes, the collisions SPARTA's collision rate likewise. SPARTA gives no
// collision separations: they stay 0.
void fill_cell_sums(ResultsLevel& s, const SpartaDump& d, const std::string& file, long samples, double steps) {
  const GeometryState& g = s.geom;
  EngineState& e = s.eng;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  const size_t first = first_fix_column(d, "kgrid", file), vol = d.column("vol", file);
  const size_t collisions = first + static_cast<size_t>(GRID_VALUES * nsp);
  if (d.columns.size() <= collisions)
    throw FatalError(file + ": expected the flow of " + std::to_string(nsp) + " species and the collisions");
  const GridRows rows(s, d, file);
  const double S = static_cast<double>(samples);
  for (int32_t c = 1; c <= g.CELL_COUNT; ++c) {
    const double volume = g.RCELL(RC_VOLUME, c);
    const long r = rows.row_at(g.RCELL(RC_CENTROID_X, c), g.RCELL(RC_CENTROID_Y, c));
    if (volume <= 0.0 || r < 0 || !(d.rows[static_cast<size_t>(r)][vol] > 0.0)) continue;
    const std::vector<double>& row = d.rows[static_cast<size_t>(r)];
    const double ratio = volume / row[vol];
    for (int32_t L = 1; L <= nsp; ++L) {
      const double* v = &row[first + static_cast<size_t>(GRID_VALUES * (L - 1))];
      const double w = v[GV_NRHO] * S * volume / s.cas.FNUM;
      double* cs = &e.CELL_SAMPLE(SM_COUNT, c, L);
      cs[SM_COUNT] = v[GV_N] * S * ratio;
      cs[SM_WEIGHT] = w;
      cs[SM_U] = w * v[GV_U];
      cs[SM_V] = w * v[GV_V];
      cs[SM_W] = w * v[GV_W];
      cs[SM_UU] = w * v[GV_USQ];
      cs[SM_VV] = w * v[GV_VSQ];
      cs[SM_WW] = w * v[GV_WSQ];
      if (e.MOL_VEL_COUNT >= MV_ROTATION) cs[SM_ROTATION] = w * v[GV_EROT];
      if (s.gas.MAX_VIB_MODES > 0 && s.gas.VIB_MODES(L) > 0) cs[SM_VIBRATION + 1] = w * v[GV_EVIB];
    }
    e.CELL_COLLISIONS(c) = row[collisions] * ratio * steps;
  }
}

// SPARTA's simulated molecules in the sampled flow, the molecule count of the import and
// the one point of its molecule number history.
void record_molecules(ResultsLevel& s, const SpartaDump& d, const std::string& file) {
  const size_t first = first_fix_column(d, "kgrid", file);
  double n = 0;
  for (const std::vector<double>& row : d.rows)
    for (int32_t L = 0; L < s.gas.SPECIES_COUNT; ++L) n += row[first + static_cast<size_t>(GRID_VALUES * L)];
  s.count.MOLECULE_COUNT = static_cast<int32_t>(std::lround(n));
  s.eng.HISTORY(1, 1) = s.clock.FLOW_TIME;
  s.eng.HISTORY(2, 1) = static_cast<float>(n);
}

}  // namespace

void import_sparta(ResultsLevel& s, const std::string& out_dir, const std::string& case_dir) {
  read_exchange_case(s, case_dir, out_dir + "/VESKD.DAT");
  set_up_exchange_flow(s);
  const std::string surface_file = out_dir + "/" + SPARTA_SURFACE_DUMP, grid_file = out_dir + "/" + SPARTA_GRID_DUMP;
  const SpartaDump grid = read_sparta_dump(grid_file);
  const SpartaPlan plan = sparta_plan(s);
  // The sampled steps are the step of the dumps (the deck starts counting again at the
  // sampling); the flow was sampled every plan.every of them.
  const long steps = grid.step;
  const long samples = std::max(1L, steps / plan.every);
  const double sampled_time = static_cast<double>(steps) * plan.dt;
  s.count.SAMPLE_COUNT = static_cast<int32_t>(samples);
  s.count.SAMPLE_START_TIME = 0.0f;
  s.clock.FLOW_TIME = static_cast<float>(sampled_time);
  if (s.cas.SURFACE_COUNT > 0) fill_surface_sums(s, read_sparta_dump(surface_file), surface_file, steps, sampled_time);
  fill_cell_sums(s, grid, grid_file, samples, static_cast<double>(steps));
  record_molecules(s, grid, grid_file);
  s.sw.STEADY_SAMPLING = 1;
  s.display.TECPLOT_OUTPUT = RESULT_FILES_ON;
  std::vector<int32_t> written;
  output_results(s, written);
  finish_output_writes(s);
}

}  // namespace kolv
