#include "results/output.h"

#include <cmath>

#include "control/state.h"

namespace kolv {

namespace {

constexpr float BOLTZ = phys::BOLTZ;

}  // namespace

void surface_element_properties(State& s, int32_t surface, int32_t j, int32_t element, float area,
                                float distance) {
  const EngineState& e = s.eng;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  double t[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int32_t L = 1; L <= nsp; ++L)
    for (int k = 0; k <= 6; ++k) t[k] += e.SURF_SAMPLE(k, element, L);
  const float a = s.cas.FNUM / ((s.clock.FLOW_TIME - s.count.SAMPLE_START_TIME) * area);
  Array3<float>& v = s.res.VARS;
  v(0, surface, j) = static_cast<float>(t[0]);
  v(1, surface, j) = distance;
  for (int k = 1; k <= 6; ++k) v(k + 1, surface, j) = a * static_cast<float>(t[k]);
  v(8, surface, j) = v(6, surface, j) + v(7, surface, j);
  const double t1 = e.SURF_TEMP_SAMPLE(1, element);
  v(9, surface, j) = t1 > 0.1 ? static_cast<float>((2.0 / BOLTZ) * e.SURF_TEMP_SAMPLE(2, element) / t1) : 0.0f;
  if (t[0] > 0)
    for (int32_t L = 1; L <= nsp; ++L)
      v(9 + L, surface, j) = static_cast<float>(100.0 * e.SURF_SAMPLE(0, element, L) / t[0]);
}

namespace {

// A cell without flow (inside a body, or before the disturbance boundary) shows the
// stream.
void stream_values(State& s, int32_t c) {
  Array2<float>& v = s.res.VAR;
  const float t = s.cas.STREAM_TEMPERATURE;
  v(3, c) = s.cas.STREAM_DENSITY;
  v(4, c) = s.cas.STREAM_MASS_DENSITY;
  v(5, c) = s.cas.STREAM_U;
  v(6, c) = s.cas.STREAM_V;
  v(7, c) = 0;
  for (int i = 8; i <= 11; ++i) v(i, c) = t;
  v(12, c) = s.cas.STREAM_MACH;
  v(13, c) = 0;
  v(14, c) = -1;
  v(15, c) = 0;
  v(16, c) = 0;
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) v(18 + L, c) = 100.0f * s.gas.STREAM_FRACTION(L);
}

// The vibrational temperature of cell c by six passes of the fixed-point iteration
// that starts from the overall temperature; returns it and the vibrational degrees of
// freedom per molecule of the last pass in fv.
float vibrational_temperature(const State& s, int32_t c, float tov, float ttr, double t1, float& fv) {
  const EngineState& e = s.eng;
  const GasState& g = s.gas;
  float tv = tov;
  fv = 0;
  for (int pass = 0; pass < 6; ++pass) {
    if (!(tv > 1e-6f)) continue;
    fv = 0;
    double energy = 0;
    for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
      float sl = 0;
      const float n1 = static_cast<float>(e.CELL_SAMPLE(1, c, L));
      for (int32_t K = 1; K <= g.VIB_MODES(L); ++K) {
        energy += e.CELL_SAMPLE(8 + K, c, L);
        const float x = g.VIB_TEMP(K, L) / tv;
        if (x < 50.0f) sl += 2.0f * x / (std::exp(x) - 1.0f) * n1;
      }
      fv += static_cast<float>(sl / t1);
    }
    if (fv > 0.001f) {
      const float b = static_cast<float>(energy / t1) * (2.0f / BOLTZ);
      tv = b < 1e-6f ? 0.0f : (b / fv + tv) / 2.0f;
      if (tv > 10.0f * ttr) tv = 0;
    } else {
      tv = 0;
    }
  }
  return tv;
}

}  // namespace

int32_t cell_properties(State& s, int32_t c, float volume, float x, float y) {
  Array2<float>& v = s.res.VAR;
  v(1, c) = x;
  v(2, c) = y;
  if (volume <= 0.0f) {
    stream_values(s, c);
    return 1;
  }
  const EngineState& e = s.eng;
  const GasState& g = s.gas;
  const int32_t nsp = g.SPECIES_COUNT;
  const bool rotation = e.MOL_VEL_COUNT == 4;
  double t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t6 = 0, t7 = 0, t8 = 0, t9 = 0;
  for (int32_t L = 1; L <= nsp; ++L) {
    const double m = g.SPECIES_DATA(4, L);
    const double n1 = e.CELL_SAMPLE(1, c, L);
    const double sq = e.CELL_SAMPLE(5, c, L) + e.CELL_SAMPLE(6, c, L) + e.CELL_SAMPLE(7, c, L);
    t0 += e.CELL_SAMPLE(0, c, L);
    t1 += n1;
    t2 += m * n1;
    t3 += m * e.CELL_SAMPLE(2, c, L);
    t4 += m * e.CELL_SAMPLE(3, c, L);
    t6 += m * sq;
    if (n1 > 0.5) t7 += sq;
    if (rotation) {
      t8 += e.CELL_SAMPLE(8, c, L);
      t9 += g.SPECIES_INT(1, L) * n1;
    }
  }
  v(0, c) = static_cast<float>(t0);
  const float samples = static_cast<float>(s.count.SAMPLE_COUNT);
  int32_t ic = 1;
  if (t0 < 25.0 || t0 < samples) ic = 0;
  if (t0 > 0.5) {
    const float a = s.cas.FNUM / (samples * volume);
    v(3, c) = a * static_cast<float>(t1);
    v(4, c) = v(3, c) * static_cast<float>(t2 / t1);
    const float u = static_cast<float>(t3 / t2);
    const float w = static_cast<float>(t4 / t2);
    v(5, c) = u;
    v(6, c) = w;
    const float v2 = u * u + w * w;
    v(8, c) = t0 > 1.0 ? static_cast<float>(std::fabs(t6 - v2 * t2) / (3.0 * BOLTZ * t1)) : 1.0f;
    v(9, c) = t9 > 0.01 ? static_cast<float>((2.0 / BOLTZ) * t8 / t9) : 0.0f;
    v(10, c) = 0;
    const float fr = static_cast<float>(t9 / t1);
    v(11, c) = (fr * v(9, c) + 3.0f * v(8, c)) / (fr + 3.0f);
    v(7, c) = v(3, c) * BOLTZ * v(11, c);
    float dof = 3.0f + fr;
    if (s.gas.MAX_VIB_MODES > 0) {
      float fv = 0;
      const float tv = vibrational_temperature(s, c, v(11, c), v(8, c), t1, fv);
      v(10, c) = tv;
      v(11, c) = (fv * tv + fr * v(9, c) + 3.0f * v(8, c)) / (3.0f + fr + fv);
      dof += fv;
    }
    v(12, c) = std::sqrt(v2) /
               std::sqrt(static_cast<float>(t1 * BOLTZ / t2) * ((dof + 2.0f) / dof) * v(11, c));
    v(13, c) = static_cast<float>(t0) / samples;
    const double collisions = e.CELL_COLLISIONS(c);
    v(14, c) = collisions > 2.0
                   ? static_cast<float>((s.clock.FLOW_TIME - s.count.SAMPLE_START_TIME) * v(13, c) * 0.5 / collisions)
                   : 1.0e10f;
    v(15, c) = std::sqrt(std::fabs(static_cast<float>(t7 / t1) - v2)) * 0.92132f * v(14, c);
    v(16, c) = collisions > 2.0 ? static_cast<float>(e.CELL_SEPARATION(c) / collisions) / v(15, c) : 0.0f;
    if (v(16, c) > s.count.WORST_SEPARATION_RATIO && ic == 1) s.count.WORST_SEPARATION_RATIO = v(16, c);
    for (int32_t L = 1; L <= nsp; ++L) v(18 + L, c) = static_cast<float>(100.0 * e.CELL_SAMPLE(1, c, L) / t1);
    v(17, c) = std::sqrt(v2);
    v(18, c) = (u == 0.0f && w == 0.0f) ? 0.0f : std::atan2(w, u) * 180.0f / phys::PI;
  } else {
    for (int32_t i = 3; i <= 18 + nsp; ++i) v(i, c) = 0;
  }
  return ic;
}

}  // namespace kolv
