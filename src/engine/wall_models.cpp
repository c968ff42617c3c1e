#include "engine/wall_models.h"

#include <cmath>

#include "engine/engine_state.h"
#include "engine/equilibrium.h"

namespace kolv {

namespace {

// Specular: the normal component reversed, the others kept, the internal energy too.
WallVelocity specular(const WallStrike& k) { return {-k.in.vn, k.in.vt, k.in.w}; }

// Diffuse at temperature t: the flux of a Maxwellian at rest on the moving wall, with
// the internal energies in equilibrium at t.
WallVelocity diffuse(EngineLevel& s, const WallStrike& k, float t) {
  const float c = std::sqrt(2.0f * phys::BOLTZ * t / k.mass);
  WallVelocity d{};
  d.vn = std::sqrt(-std::log(s.rf())) * c;
  float a = 0, b = 0;
  NORMAL_PAIR(s, a, b, c);
  d.vt = k.v1 + a;
  d.w = k.v2 + b;
  sample_internal_energies(s, k.m, k.sp, t);
  return d;
}

// Diffuse with zero heat transfer: at the wall temperature that balances the energy
// brought to the element so far, SURF_TEMP_SAMPLE holding the weighted degrees of freedom
// (four for the translation of the flux, and the rotational and vibrational ones) and the
// energy. A balance of no energy at all has no temperature: the molecule is reflected.
WallVelocity adiabatic(EngineLevel& s, const WallStrike& k) {
  EngineState& es = s.eng;
  const GasState& g = s.gas;
  es.SURF_TEMP_SAMPLE(TS_DEGREES, k.e) += (static_cast<float>(g.SPECIES_INT(SI_ROTATIONAL_DOF, k.sp)) + 4.0f) * k.W;
  es.SURF_TEMP_SAMPLE(TS_ENERGY, k.e) += k.energy;
  const float t = static_cast<float>((2.0 / phys::BOLTZ) * es.SURF_TEMP_SAMPLE(TS_ENERGY, k.e) / es.SURF_TEMP_SAMPLE(TS_DEGREES, k.e));
  if (g.MAX_VIB_MODES > 0) {
    for (int32_t v = 1; v <= g.VIB_MODES(k.sp); ++v) {
      const float x = g.VIB_TEMP(v, k.sp) / t;
      if (x < 50.0f) es.SURF_TEMP_SAMPLE(TS_DEGREES, k.e) += 2.0f * x / (std::exp(x) - 1.0f) * k.W;
    }
  }
  return t > 0.0f ? diffuse(s, k, t) : specular(k);
}

}  // namespace

WallVelocity wall_departure(EngineLevel& s, WallModel model, const WallStrike& k) {
  switch (model) {
    case WallModel::Diffuse:
      return diffuse(s, k, s.geom.EL_DATA(ED_TEMPERATURE, k.e));
    case WallModel::Adiabatic:
      return adiabatic(s, k);
    case WallModel::Specular:
      break;
  }
  return specular(k);
}

}  // namespace kolv
