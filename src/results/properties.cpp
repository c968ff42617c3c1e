/*
 * Turns the sums gathered while sampling into the macroscopic properties of surface elements and
 * cells, and hands them to the file writers as flat records. make_surface_table and
 * make_flow_table fill VARS and VAR and must run first, since the record and value functions read
 * those tables. surface_record and flowfield_record copy the columns as stored; surface_values and
 * flowfield_values start from such a copy and put NaN, or a set wall temperature, where nothing
 * was measured. The name functions give the column headings in the same order, so a change of
 * columns has to be made in both places. Surfaces, elements, cells and species count from 1.
 */
#include "results/properties.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "case/gas_models.h"
#include "core/thread_pool.h"
#include "results/results_state.h"

namespace kolv {

namespace {

constexpr float BOLTZ = phys::BOLTZ;

}  // namespace

void surface_element_properties(ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float area,
                                float distance) {
  const EngineState& e = s.eng;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  double t[SS_ROWS] = {0, 0, 0, 0, 0, 0, 0};
  for (int32_t L = 1; L <= nsp; ++L)
    for (int k = SS_STRIKES; k < SS_ROWS; ++k) t[k] += e.SURF_SAMPLE(k, element, L);
  // Scales a sum to a rate per unit area: FNUM real molecules for each simulated one, over the
  // sampling time and the area. With FNUM 1e10, 0.01 s and 0.1 m^2 the factor is 1e13, so a weight
  // sum of 100 becomes 1e15 per m^2 and second. The sampling time and the area must both be above
  // zero.
  const float a = s.cas.FNUM / ((s.clock.FLOW_TIME - s.count.SAMPLE_START_TIME) * area);
  Array3<float>& v = s.res.VARS;
  v(VS_SAMPLED, surface, j) = static_cast<float>(t[SS_STRIKES]);
  v(VS_DISTANCE, surface, j) = distance;
  // The fluxes of the sums SS_WEIGHT .. SS_REFLECTED_ENERGY are the columns VS_NUMBER_FLUX ..
  // VS_REFLECTED_ENERGY_FLUX, in the same order.
  for (int k = SS_WEIGHT; k < SS_ROWS; ++k) v(VS_NUMBER_FLUX - SS_WEIGHT + k, surface, j) = a * static_cast<float>(t[k]);
  // A plain sum, so it is a net flux only while the reflected energy is sampled with the opposite
  // sign to the incident energy.
  v(VS_NET_HEAT_FLUX, surface, j) = v(VS_INCIDENT_ENERGY_FLUX, surface, j) + v(VS_REFLECTED_ENERGY_FLUX, surface, j);
  const double t1 = e.SURF_TEMP_SAMPLE(TS_DEGREES, element);
  // Temperature from energy E shared by t1 degrees of freedom, T = 2E / (k t1). The exact 0 for an
  // element without such samples is a marker that surface_values tests for.
  v(VS_SURFACE_TEMPERATURE, surface, j) = t1 > 0.1 ? static_cast<float>((2.0 / BOLTZ) * e.SURF_TEMP_SAMPLE(TS_ENERGY, element) / t1) : 0.0f;
  if (t[SS_STRIKES] > 0)
    for (int32_t L = 1; L <= nsp; ++L)
      v(VS_SPECIES_PERCENT + L, surface, j) =
          static_cast<float>(100.0 * e.SURF_SAMPLE(SS_STRIKES, element, L) / t[SS_STRIKES]);
}

namespace {

// A cell without flow (inside a body, or before the disturbance boundary) shows the
// stream.
void stream_values(ResultsLevel& s, int32_t c) {
  Array2<float>& v = s.res.VAR;
  const float t = s.cas.STREAM_TEMPERATURE;
  v(V_NUMBER_DENSITY, c) = s.cas.STREAM_DENSITY;
  v(V_DENSITY, c) = s.cas.STREAM_MASS_DENSITY;
  v(V_U, c) = s.cas.STREAM_U;
  v(V_V, c) = s.cas.STREAM_V;
  v(V_PRESSURE, c) = 0;
  // The translational, rotational, vibrational and overall temperatures are neighbouring rows, and
  // the stream has one value for all four.
  for (int i = V_T_TRANSLATIONAL; i <= V_T_OVERALL; ++i) v(i, c) = t;
  v(V_MACH, c) = s.cas.STREAM_MACH;
  v(V_MOLECULES_PER_CELL, c) = 0;
  v(V_MEAN_COLLISION_TIME, c) = -1;
  v(V_MEAN_FREE_PATH, c) = 0;
  v(V_SEPARATION_RATIO, c) = 0;
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) v(V_SPECIES_PERCENT + L, c) = 100.0f * s.gas.STREAM_FRACTION(L);
}

// The vibrational temperature of cell c by six passes of the fixed-point iteration
// that starts from the overall temperature; returns it and the vibrational degrees of
// freedom per molecule of the last pass in fv.
float vibrational_temperature(const ResultsLevel& s, int32_t c, float tov, float ttr, double t1, float& fv) {
  const EngineState& e = s.eng;
  const GasState& g = s.gas;
  float tv = tov;
  fv = 0;
  for (int pass = 0; pass < 6; ++pass) {
    // Once the temperature has been set to 0 the remaining passes do nothing, which also avoids
    // dividing by it below; fv keeps the value of the last pass that ran.
    if (!(tv > 1e-6f)) continue;
    fv = 0;
    double energy = 0;
    for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
      float sl = 0;
      const float n1 = static_cast<float>(e.CELL_SAMPLE(SM_WEIGHT, c, L));
      for (int32_t K = 1; K <= g.VIB_MODES(L); ++K) {
        energy += e.CELL_SAMPLE(SM_VIBRATION + K, c, L);
        const float x = g.VIB_TEMP(K, L) / tv;
        // A harmonic mode at x = (characteristic temperature) / tv holds 2x / (exp(x) - 1) degrees
        // of freedom: about 1.16 at x = 1. From x = 50 on the share is negligible, and skipping it
        // keeps exp from overflowing a float.
        if (x < 50.0f) sl += 2.0f * x / (std::exp(x) - 1.0f) * n1;
      }
      fv += static_cast<float>(sl / t1);
    }
    if (fv > 0.001f) {
      const float b = static_cast<float>(energy / t1) * (2.0f / BOLTZ);
      // b / fv is the temperature at which fv degrees of freedom would hold the sampled energy.
      // Taking the mean with the old value damps the iteration: from 1000 K with b / fv = 600 K
      // the next pass starts at 800 K.
      tv = b < 1e-6f ? 0.0f : (b / fv + tv) / 2.0f;
      // A result above ten times the translational temperature is dropped as no usable
      // temperature, and 0 is given instead.
      if (tv > 10.0f * ttr) tv = 0;
    } else {
      tv = 0;
    }
  }
  return tv;
}

}  // namespace

int32_t cell_properties(ResultsLevel& s, int32_t c, float volume, float x, float y) {
  Array2<float>& v = s.res.VAR;
  v(V_X, c) = x;
  v(V_Y, c) = y;
  if (volume <= 0.0f) {
    stream_values(s, c);
    return 1;
  }
  const EngineState& e = s.eng;
  const GasState& g = s.gas;
  const int32_t nsp = g.SPECIES_COUNT;
  const bool rotation = carries_rotation(e);
  // Sums over the species, in double because they grow with the sample: t0 molecules counted, t1
  // their weights, t2 mass, t3 and t4 momentum along x and y, t6 mass times squared speed, t7
  // squared speed alone, t8 rotational energy, t9 rotational degrees of freedom. Without rotation
  // t8 and t9 stay 0, which makes the rotational temperature and its share 0 further down.
  double t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t6 = 0, t7 = 0, t8 = 0, t9 = 0;
  for (int32_t L = 1; L <= nsp; ++L) {
    const double m = g.SPECIES_DATA(SD_MASS, L);
    const double n1 = e.CELL_SAMPLE(SM_WEIGHT, c, L);
    const double sq = e.CELL_SAMPLE(SM_UU, c, L) + e.CELL_SAMPLE(SM_VV, c, L) + e.CELL_SAMPLE(SM_WW, c, L);
    t0 += e.CELL_SAMPLE(SM_COUNT, c, L);
    t1 += n1;
    t2 += m * n1;
    t3 += m * e.CELL_SAMPLE(SM_U, c, L);
    t4 += m * e.CELL_SAMPLE(SM_V, c, L);
    t6 += m * sq;
    if (n1 > 0.5) t7 += sq;
    if (rotation) {
      t8 += e.CELL_SAMPLE(SM_ROTATION, c, L);
      t9 += g.SPECIES_INT(SI_ROTATIONAL_DOF, L) * n1;
    }
  }
  v(V_SAMPLED, c) = static_cast<float>(t0);
  const float samples = static_cast<float>(s.count.SAMPLE_COUNT);
  int32_t ic = 1;
  // The flag asks for at least 25 molecules and an average of at least one per sample: after 10
  // samples 25 are enough, after 200 samples it takes 200. The row is filled in either case.
  if (t0 < 25.0 || t0 < samples) ic = 0;
  // Without a molecule t1 and t2 would be zero divisors, so the whole calculation is skipped.
  if (t0 > 0.5) {
    // Each sample sees the cell once, so the sums are averaged over the samples: FNUM 1e12, 200
    // samples and 1e-6 m^3 give 5e15, and a weight sum of 4000 then means 2e19 molecules per m^3.
    const float a = s.cas.FNUM / (samples * volume);
    v(V_NUMBER_DENSITY, c) = a * static_cast<float>(t1);
    v(V_DENSITY, c) = v(V_NUMBER_DENSITY, c) * static_cast<float>(t2 / t1);
    const float u = static_cast<float>(t3 / t2);
    const float w = static_cast<float>(t4 / t2);
    v(V_U, c) = u;
    v(V_V, c) = w;
    const float v2 = u * u + w * w;
    // The energy of the mean motion, v2 * t2, is taken off so that only the thermal motion counts;
    // fabs catches a small negative rest from rounding. A single molecule has no spread about its
    // own mean, so 1 K is entered.
    v(V_T_TRANSLATIONAL, c) = t0 > 1.0 ? static_cast<float>(std::fabs(t6 - v2 * t2) / (3.0 * BOLTZ * t1)) : 1.0f;
    v(V_T_ROTATIONAL, c) = t9 > 0.01 ? static_cast<float>((2.0 / BOLTZ) * t8 / t9) : 0.0f;
    v(V_T_VIBRATIONAL, c) = 0;
    const float fr = static_cast<float>(t9 / t1);
    // Mean weighted by degrees of freedom, three of them translational: with fr = 2, 200 K
    // rotational and 300 K translational it is (400 + 900) / 5 = 260 K. It has to be set before
    // the vibrational iteration, which starts from it.
    v(V_T_OVERALL, c) = (fr * v(V_T_ROTATIONAL, c) + 3.0f * v(V_T_TRANSLATIONAL, c)) / (fr + 3.0f);
    v(V_PRESSURE, c) = v(V_NUMBER_DENSITY, c) * BOLTZ * v(V_T_OVERALL, c);
    float dof = 3.0f + fr;
    if (s.gas.MAX_VIB_MODES > 0) {
      float fv = 0;
      const float tv = vibrational_temperature(s, c, v(V_T_OVERALL, c), v(V_T_TRANSLATIONAL, c), t1, fv);
      v(V_T_VIBRATIONAL, c) = tv;
      v(V_T_OVERALL, c) = (fv * tv + fr * v(V_T_ROTATIONAL, c) + 3.0f * v(V_T_TRANSLATIONAL, c)) / (3.0f + fr + fv);
      dof += fv;
    }
    // Speed over the speed of sound, with (dof + 2) / dof as the ratio of specific heats (1.4 for
    // dof = 5) and t2 / t1 as the mean molecular mass.
    v(V_MACH, c) = std::sqrt(v2) /
               std::sqrt(static_cast<float>(t1 * BOLTZ / t2) * ((dof + 2.0f) / dof) * v(V_T_OVERALL, c));
    v(V_MOLECULES_PER_CELL, c) = static_cast<float>(t0) / samples;
    const double collisions = e.CELL_COLLISIONS(c);
    // Each collision involves two molecules, hence the half: 10 molecules per cell over 0.001 s
    // with 50 collisions give 0.001 * 10 * 0.5 / 50 = 1e-4 s. With two collisions or fewer the
    // marker NO_COLLISION_TIME is stored, and flowfield_values compares with it exactly, so it
    // must be stored unchanged.
    v(V_MEAN_COLLISION_TIME, c) = collisions > 2.0
                   ? static_cast<float>((s.clock.FLOW_TIME - s.count.SAMPLE_START_TIME) * v(V_MOLECULES_PER_CELL, c) * 0.5 / collisions)
                   : NO_COLLISION_TIME;
    // The root is the rms thermal speed; 0.92132, the square root of 8 / (3 pi), turns it into the
    // mean thermal speed of a gas in equilibrium.
    v(V_MEAN_FREE_PATH, c) = std::sqrt(std::fabs(static_cast<float>(t7 / t1) - v2)) * 0.92132f * v(V_MEAN_COLLISION_TIME, c);
    v(V_SEPARATION_RATIO, c) = collisions > 2.0 ? static_cast<float>(e.CELL_SEPARATION(c) / collisions) / v(V_MEAN_FREE_PATH, c) : 0.0f;
    for (int32_t L = 1; L <= nsp; ++L) v(V_SPECIES_PERCENT + L, c) = static_cast<float>(100.0 * e.CELL_SAMPLE(SM_WEIGHT, c, L) / t1);
    v(V_SPEED, c) = std::sqrt(v2);
    v(V_FLOW_ANGLE, c) = (u == 0.0f && w == 0.0f) ? 0.0f : std::atan2(w, u) * 180.0f / phys::PI;
  } else {
    // Clears what an earlier output may have left in the row.
    for (int32_t i = V_NUMBER_DENSITY; i <= V_SPECIES_PERCENT + nsp; ++i) v(i, c) = 0;
  }
  return ic;
}

void surface_record(const ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float* rec) {
  for (int i = VS_DISTANCE; i <= VS_SURFACE_TEMPERATURE; ++i) rec[i - VS_DISTANCE] = s.res.VARS(i, surface, j);
  // The species columns are the raw strike counts from the sample sums, not the percentages held
  // in VARS.
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) rec[VS_SURFACE_TEMPERATURE - VS_DISTANCE + L] = static_cast<float>(s.eng.SURF_SAMPLE(SS_STRIKES, element, L));
}

void flowfield_record(const ResultsLevel& s, int32_t c, float* rec) {
  for (int i = V_X; i <= V_SEPARATION_RATIO; ++i) rec[i - V_X] = s.res.VAR(i, c);
  // The species follow the last fixed column without a gap only as long as V_X is 1.
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) rec[V_SEPARATION_RATIO - 1 + L] = s.res.VAR(V_SPECIES_PERCENT + L, c);
}

void make_surface_table(ResultsLevel& s) {
  const GeometryState& g = s.geom;
  for (int32_t surf = 1; surf <= s.cas.SURFACE_COUNT; ++surf) {
    for (int32_t j = 1; j <= g.SURF_ELEMENT_COUNT(1, surf); ++j) {
      const int32_t e = g.SURF_ELEMENT_COUNT(2, surf) + j;
      surface_element_properties(s, surf, j, e, g.EL_DATA(ED_AREA, e), g.EL_DATA(ED_DISTANCE, e));
    }
  }
}

void make_flow_table(ResultsLevel& s, std::vector<int32_t>& written) {
  const GeometryState& g = s.geom;
  const int32_t ncell = g.CELL_COUNT;
  // One element more than there are cells, so that the cell number is the index. Threads may set
  // neighbouring int32_t elements at the same time, which a vector<bool> would not allow.
  written.assign(static_cast<size_t>(ncell) + 1, 1);
  auto rows = [&](int32_t first, int32_t last) {
    for (int32_t c = first; c <= last; ++c)
      written[static_cast<size_t>(c)] =
          cell_properties(s, c, g.RCELL(RC_VOLUME, c), g.RCELL(RC_CENTROID_X, c), g.RCELL(RC_CENTROID_Y, c));
  };
  // Each cell's row depends on its own sums alone: with several threads, runs of cells
  // side by side.
  if (s.team.pool) {
    // The runs join without gap or overlap: 10 cells and 2 threads make 8 runs, of which k = 2
    // takes cell 3 and k = 3 cells 4 to 5. With fewer cells than runs some are empty. The product
    // is formed in 64 bits because cells times runs can exceed 32.
    const int32_t runs = 4 * s.team.THREADS;
    s.team.pool->run(runs, [&](int32_t k) {
      rows(1 + static_cast<int32_t>(int64_t{ncell} * k / runs), static_cast<int32_t>(int64_t{ncell} * (k + 1) / runs));
    });
  } else {
    rows(1, ncell);
  }
  // Found in a separate pass after the rows are complete, so the threads share no running maximum.
  float worst = 0;
  for (int32_t c = 1; c <= ncell; ++c)
    if (written[static_cast<size_t>(c)] == 1 && g.RCELL(RC_VOLUME, c) > 0.0f) worst = std::max(worst, s.res.VAR(V_SEPARATION_RATIO, c));
  s.count.WORST_SEPARATION_RATIO = worst;
}

namespace {

// The columns of the two files before the species: short name (the Tecplot files) and
// long name with its unit (the VTK and CSV files).
struct ColumnName {
  const char* short_name;
  const char* long_name;
};
// Must keep the order of the rows VS_DISTANCE to VS_SURFACE_TEMPERATURE, which surface_record
// copies by position.
constexpr ColumnName SURFACE_COLUMNS[] = {
    {"S", "distance_along_surface [m]"},       {"NF", "number_flux [1/(m^2 s)]"},
    {"PR", "pressure [Pa]"},                    {"SSP", "shear_stress_in_plane [Pa]"},
    {"SSC", "shear_stress_out_of_plane [Pa]"},  {"EI", "incident_energy_flux [W/m^2]"},
    {"ER", "reflected_energy_flux [W/m^2]"},    {"ET", "net_heat_flux [W/m^2]"},
    {"TS", "surface_temperature [K]"}};
// Likewise for the rows V_X to V_SEPARATION_RATIO; flowfield_values also takes the number of fixed
// columns from the length of this table.
constexpr ColumnName FLOWFIELD_COLUMNS[] = {
    {"X", "cell_centroid_x [m]"},         {"Y", "cell_centroid_y [m]"},
    {"ND", "number_density [1/m^3]"},     {"D", "density [kg/m^3]"},
    {"U", "velocity_x [m/s]"},            {"V", "velocity_y [m/s]"},
    {"P", "pressure [Pa]"},               {"TTR", "translational_temperature [K]"},
    {"TRT", "rotational_temperature [K]"}, {"TVB", "vibrational_temperature [K]"},
    {"TOV", "overall_temperature [K]"},   {"MA", "mach_number"},
    {"MC", "molecules_per_cell"},         {"MCT", "mean_collision_time [s]"},
    {"MFP", "mean_free_path [m]"},        {"SOF", "collision_separation_per_mean_free_path"}};

template <size_t N>
std::vector<std::string> names_of(const ColumnName (&columns)[N], bool long_names) {
  std::vector<std::string> names;
  for (const ColumnName& c : columns) names.push_back(long_names ? c.long_name : c.short_name);
  return names;
}

// NaN is unequal even to itself, so a reader of the records has to test with isnan, not with ==.
constexpr float NOT_DEFINED = std::numeric_limits<float>::quiet_NaN();

}  // namespace

std::vector<std::string> surface_column_names(int32_t nsp) {
  std::vector<std::string> names = names_of(SURFACE_COLUMNS, false);
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("N" + std::to_string(L));
  return names;
}

std::vector<std::string> flowfield_column_names(int32_t nsp) {
  std::vector<std::string> names = names_of(FLOWFIELD_COLUMNS, false);
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("F" + std::to_string(L));
  return names;
}

std::vector<std::string> surface_long_names(const GasState& g) {
  std::vector<std::string> names = names_of(SURFACE_COLUMNS, true);
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) names.push_back(species_name(g, L) + "_strikes");
  return names;
}

std::vector<std::string> flowfield_long_names(const GasState& g) {
  std::vector<std::string> names = names_of(FLOWFIELD_COLUMNS, true);
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) names.push_back(species_name(g, L) + "_percent [%]");
  return names;
}

ElementPlace element_place(const GeometryState& g, int32_t e) {
  const int32_t a = g.EL_PTS(EP_FIRST, e), b = g.EL_PTS(EP_SECOND, e);
  return {0.5f * (g.PT_X(a) + g.PT_X(b)), 0.5f * (g.PT_Y(a) + g.PT_Y(b)), g.EL_DATA(ED_NX, e), g.EL_DATA(ED_NY, e),
          g.EL_DATA(ED_LENGTH, e)};
}

void surface_values(const ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float* rec) {
  surface_record(s, surface, j, element, rec);
  // A reference into the record: the replacement below leaves VARS as it was.
  float& ts = rec[VS_SURFACE_TEMPERATURE - VS_DISTANCE];
  // No energy sampled for a wall temperature: the set temperature of a diffuse wall,
  // none for a specular one.
  if (ts == 0.0f) {
    const float set = s.geom.EL_DATA(ED_TEMPERATURE, element);
    ts = set > 0.0f ? set : NOT_DEFINED;
  }
}

void flowfield_values(const ResultsLevel& s, int32_t c, float* rec) {
  const int32_t n = static_cast<int32_t>(std::size(FLOWFIELD_COLUMNS)) + s.gas.SPECIES_COUNT;
  // A number below 1 means a point in no cell, which has no centroid either, so the whole record
  // becomes NaN before VAR is indexed.
  if (c < 1) {
    std::fill(rec, rec + n, NOT_DEFINED);
    return;
  }
  flowfield_record(s, c, rec);
  const Array2<float>& v = s.res.VAR;
  auto column = [&](int32_t row) -> float& { return rec[row - V_X]; };
  // From here on the centroid columns stay, since they come from the geometry and not from
  // samples.
  if (!(v(V_SAMPLED, c) > 0.5f)) {
    std::fill(rec + (V_NUMBER_DENSITY - V_X), rec + n, NOT_DEFINED);
    return;
  }
  if (v(V_MEAN_COLLISION_TIME, c) == NO_COLLISION_TIME)
    column(V_MEAN_COLLISION_TIME) = column(V_MEAN_FREE_PATH) = column(V_SEPARATION_RATIO) = NOT_DEFINED;
  bool rotation = false;
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) rotation = rotation || s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, L) > 0;
  if (!rotation) column(V_T_ROTATIONAL) = NOT_DEFINED;
  if (s.gas.MAX_VIB_MODES == 0) column(V_T_VIBRATIONAL) = NOT_DEFINED;
}

// Not each value is a measured time: a written cell without flow passes on the -1 of
// stream_values, and one with too few collisions NO_COLLISION_TIME. `written` must be the flags
// make_flow_table gave for the same cells, as its size sets that of the result.
std::vector<float> measured_collision_times(const ResultsLevel& s, const std::vector<int32_t>& written) {
  std::vector<float> t(written.size(), 0.0f);
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c)
    if (written[static_cast<size_t>(c)] == 1) t[static_cast<size_t>(c)] = s.res.VAR(V_MEAN_COLLISION_TIME, c);
  return t;
}

}  // namespace kolv
