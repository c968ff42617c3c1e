#pragma once
// The molecular model of the collisions: the cross-section of a pair as a function of its
// relative speed, and the scattering that gives the relative velocity after a collision.
// The collisions use CollisionModel, chosen here at compile time, so that its functions
// are inlined into the collision loop; a new molecular model is a struct with the same
// two functions, named below.
#include <cmath>

#include "engine/engine_state.h"
#include "core/random.h"
#include "engine/engine_state.h"

namespace kolv {

// Variable hard sphere: the total cross-section falls with the relative speed as
// cr^(1 - 2 omega), and the scattering is isotropic in the centre-of-mass frame.
struct VariableHardSphere {
  // sigma cr of a pair of relative speed cr (cr2 its square), with the pair's constants.
  static float sigma_cr(const PairConstants& pair, float cr, float cr2) {
    const float omega = pair[PD_OMEGA];
    float sigma_cr = pair[PD_CROSS_SECTION] * cr * pair[PD_INV_GAMMA];
    if (omega != 0.5f) sigma_cr *= std::pow(phys::BOLTZ2 * pair[PD_TREF] / (pair[PD_REDUCED_MASS] * cr2), omega - 0.5f);
    return sigma_cr;
  }
  // The relative velocity c after a collision of relative speed cr.
  static void scatter(RandomFraction& rf, float cr, float c[3]) {
    const float cos_chi = 2.0f * rf() - 1.0f;
    const float sin_chi = std::sqrt(1.0f - cos_chi * cos_chi);
    const float eps = phys::TWO_PI * rf();
    c[0] = cr * cos_chi;
    c[1] = cr * sin_chi * std::cos(eps);
    c[2] = cr * sin_chi * std::sin(eps);
  }
};

using CollisionModel = VariableHardSphere;

}  // namespace kolv
