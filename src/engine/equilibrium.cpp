/*
 * Draws velocities and internal energies from equilibrium distributions by inverting the
 * distribution where a closed form exists and by acceptance-rejection elsewhere. The results
 * depend on the order of the draws from the shared random stream. The error and gamma functions at
 * the end are pure approximations without state.
 */
#include "engine/equilibrium.h"

#include <cmath>

#include "engine/engine_state.h"

namespace kolv {

void NORMAL_PAIR(EngineLevel& s, float& a, float& b, float scale) {
  // No factor 2 under the root: each component has variance scale squared / 2, as the most
  // probable speed requires.
  const float amp = std::sqrt(-std::log(s.rf()));
  const float angle = phys::TWO_PI * s.rf();
  a = amp * std::sin(angle) * scale;
  b = amp * std::cos(angle) * scale;
}

void SAMPLE_ROTATION(EngineLevel& s, int32_t sp, float temperature, float& energy) {
  const int32_t dof = s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, sp);
  // Two degrees give a plain exponential; the general form below would divide by a = 0. It needs
  // more than two.
  if (dof == 2) {
    energy = -std::log(s.rf()) * phys::BOLTZ * temperature;
    return;
  }
  // Acceptance against the maximum of the energy distribution of dof/2 squared terms.
  const float a = 0.5f * static_cast<float>(dof) - 1.0f;
  float e = 0;
  for (;;) {
    // Energies are in units of kT and cut off at 10; p peaks at 1 where e = a, which is 0.5 for
    // three degrees.
    e = 10.0f * s.rf();
    const float p = std::pow(e / a, a) * std::exp(a - e);
    if (s.rf() < p) break;
  }
  energy = e * phys::BOLTZ * temperature;
}

void SAMPLE_VIBRATION(EngineLevel& s, int32_t sp, float temperature, int8_t& level, int32_t mode) {
  // Truncation gives the level: at temperature 1000, characteristic temperature 2000 and a
  // fraction of 0.1, 2.303 * 0.5 = 1.15 gives level 1.
  int32_t l = static_cast<int32_t>(-std::log(s.rf()) * temperature / s.gas.VIB_TEMP(mode, sp));
  if (l > 127) l = 127;
  level = static_cast<int8_t>(l);
}

void sample_internal_energies(EngineLevel& s, int32_t m, int32_t sp, float temperature) {
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  if (carries_rotation(e)) {
    e.MOL_VEL(MV_ROTATION, m) = 0.0f;
    if (g.SPECIES_INT(SI_ROTATIONAL_DOF, sp) > 0) SAMPLE_ROTATION(s, sp, temperature, e.MOL_VEL(MV_ROTATION, m));
  }
  if (g.MAX_VIB_MODES > 0) {
    for (int32_t k = 1; k <= g.MAX_VIB_MODES; ++k) e.MOL_VIB(k, m) = 0;
    for (int32_t k = 1; k <= g.VIB_MODES(sp); ++k) SAMPLE_VIBRATION(s, sp, temperature, e.MOL_VIB(k, m), k);
  }
}

float ERF(float x) {
  const float ax = std::fabs(x);
  float e = 1.0f;
  // From 4 on, the difference from 1 is below float resolution.
  if (ax < 4.0f) {
    const float t = 1.0f / (1.0f + 0.3275911f * ax);
    e = 1.0f - t * (0.2548296f - 0.2844967f * t + 1.4214138f * t * t - 1.4531521f * t * t * t +
                    1.0614054f * t * t * t * t) *
                   std::exp(-x * x);
  }
  return x < 0.0f ? -e : e;
}

float GAMMA(float x) {
  // Recurrence down to the polynomial for Gamma(1 + y), y in 0..1; x must be positive. For 2.5, a
  // = 1.5 and y = 0.5, giving about 1.329.
  float a = 1.0f, y = x;
  if (y < 1.0f) {
    a = a / y;
  } else {
    y = y - 1.0f;
    while (y >= 1.0f) {
      a = a * y;
      y = y - 1.0f;
    }
  }
  return a * (1.0f - 0.5748646f * y + 0.9512363f * y * y - 0.6998588f * y * y * y +
              0.4245549f * y * y * y * y - 0.1010678f * y * y * y * y * y);
}

}  // namespace kolv
