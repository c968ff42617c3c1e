#pragma once
// Equilibrium sampling helpers shared by the fill, the surface interaction and the
// stream entry, and the two special functions the gas constants need.
#include <cstdint>

namespace kolv {

struct EngineLevel;

// Two velocity components of a Maxwellian with most probable speed `scale`.
void NORMAL_PAIR(EngineLevel& s, float& a, float& b, float scale);
// Rotational energy (J) of species sp at `temperature` in equilibrium.
void SAMPLE_ROTATION(EngineLevel& s, int32_t sp, float temperature, float& energy);
// Vibrational level (0..127) of mode `mode` of species sp at `temperature`.
void SAMPLE_VIBRATION(EngineLevel& s, int32_t sp, float temperature, int8_t& level, int32_t mode);
// Rotational energy and vibrational levels of molecule m of species sp drawn at
// equilibrium at `temperature` (levels of modes the species lacks are 0).
void sample_internal_energies(EngineLevel& s, int32_t m, int32_t sp, float temperature);
// Error function (rational approximation, absolute error below 1.5E-7).
float ERF(float x);
// Gamma function (polynomial approximation).
float GAMMA(float x);

}  // namespace kolv
