#include "engine/surface_interaction.h"

#include <cmath>
#include <cstdlib>

#include "engine/engine_state.h"
#include "engine/equilibrium.h"

namespace kolv {

namespace {

int32_t species_of(const EngineLevel& s, int32_t m) {
  return s.eng.MOL_IDX_COUNT == 3 ? std::abs(s.eng.MOL_IDX(3, m)) : 1;
}

float internal_energy(const EngineLevel& s, int32_t m, int32_t sp) {
  float e = s.eng.MOL_VEL_COUNT == 4 ? s.eng.MOL_VEL(4, m) : 0.0f;
  if (s.gas.MAX_VIB_MODES > 0)
    for (int32_t k = 1; k <= s.gas.VIB_MODES(sp); ++k)
      e += static_cast<float>(s.eng.MOL_VIB(k, m)) * phys::BOLTZ * s.gas.VIB_TEMP(k, sp);
  return e;
}

// Velocity components relative to the element: normal into the flow, tangential along
// (ny, -nx) and the third one (out of plane, or circumferential).
struct Departure {
  float vn, vt, w;
};

// Records the arrival, chooses the departure and records it. vn, vt, w arrive; v1, v2
// are the wall's velocities along the tangent and in the third direction; W the weight.
Departure reflect(EngineLevel& s, int32_t m, int32_t e, float vn, float vt, float w, float v1, float v2, float W) {
  EngineState& es = s.eng;
  const GasState& g = s.gas;
  const int32_t sp = species_of(s, m);
  const float mass = g.SPECIES_DATA(SD_MASS, sp);
  double* ss = &es.SURF_SAMPLE(0, e, sp);
  ss[0] += 1.0;
  ss[1] += W;
  ss[2] -= mass * W * vn;
  ss[3] += mass * W * (vt - v1);
  ss[4] += mass * W * (w - v2);
  const float ei = W * (0.5f * mass * (vn * vn + (vt - v1) * (vt - v1) + (w - v2) * (w - v2)) + internal_energy(s, m, sp));
  ss[5] += ei;

  Departure d{-vn, vt, w};
  float t = s.geom.EL_DATA(ED_TEMPERATURE, e);
  if (t < -1.5f) {  // adiabatic: the wall temperature that balances the energy brought so far
    es.SURF_TEMP_SAMPLE(1, e) += (static_cast<float>(g.SPECIES_INT(SI_ROTATIONAL_DOF, sp)) + 4.0f) * W;
    es.SURF_TEMP_SAMPLE(2, e) += ei;
    t = static_cast<float>((2.0 / phys::BOLTZ) * es.SURF_TEMP_SAMPLE(2, e) / es.SURF_TEMP_SAMPLE(1, e));
    if (g.MAX_VIB_MODES > 0) {
      for (int32_t k = 1; k <= g.VIB_MODES(sp); ++k) {
        const float x = g.VIB_TEMP(k, sp) / t;
        if (x < 50.0f) es.SURF_TEMP_SAMPLE(1, e) += 2.0f * x / (std::exp(x) - 1.0f) * W;
      }
    }
  }
  if (t > 0.0f) {  // diffuse at temperature t
    const float c = std::sqrt(2.0f * phys::BOLTZ * t / mass);
    d.vn = std::sqrt(-std::log(s.rf())) * c;
    float a = 0, b = 0;
    NORMAL_PAIR(s, a, b, c);
    d.vt = v1 + a;
    d.w = v2 + b;
    sample_internal_energies(s, m, sp, t);
  }
  ss[2] += mass * W * d.vn;
  ss[3] -= mass * W * (d.vt - v1);
  ss[4] -= mass * W * (d.w - v2);
  ss[6] -= W * (0.5f * mass * (d.vn * d.vn + (d.vt - v1) * (d.vt - v1) + (d.w - v2) * (d.w - v2)) +
                internal_energy(s, m, sp));
  return d;
}

int32_t surface_of(const EngineLevel& s, int32_t e) { return s.geom.PT_SURF(s.geom.EL_PTS(1, e)); }

}  // namespace

void REFLECT_PLANE(EngineLevel& s, int32_t m, int32_t e) {
  EngineState& es = s.eng;
  const GeometryState& g = s.geom;
  const int32_t surf = surface_of(s, e);
  const float nx = g.EL_DATA(ED_NX, e), ny = g.EL_DATA(ED_NY, e);
  const float mass = s.gas.SPECIES_DATA(SD_MASS, species_of(s, m));
  const float x = es.MOL_POS(1, m), y = es.MOL_POS(2, m);
  float& u = es.MOL_VEL(1, m);
  float& v = es.MOL_VEL(2, m);
  float& w = es.MOL_VEL(3, m);
  double* force = &es.SURF_FORCE_SAMPLE(1, surf);
  force[0] += mass * u;
  force[1] += mass * v;
  force[2] += mass * (y * u - x * v);
  const Departure d = reflect(s, m, e, nx * u + ny * v, ny * u - nx * v, w, s.surf.SURF_VEL(1, surf), s.surf.SURF_VEL(2, surf), 1.0f);
  u = nx * d.vn + ny * d.vt;
  v = ny * d.vn - nx * d.vt;
  w = d.w;
  force[0] -= mass * u;
  force[1] -= mass * v;
  force[2] -= mass * (y * u - x * v);
}

void REFLECT_AXI(EngineLevel& s, int32_t m, int32_t e, float x, float y, float z, float r, float W) {
  EngineState& es = s.eng;
  const GeometryState& g = s.geom;
  const int32_t surf = surface_of(s, e);
  const float nx = g.EL_DATA(ED_NX, e), ny = g.EL_DATA(ED_NY, e);
  const float mass = s.gas.SPECIES_DATA(SD_MASS, species_of(s, m));
  float& u = es.MOL_VEL(1, m);
  float& v = es.MOL_VEL(2, m);
  float& w = es.MOL_VEL(3, m);
  (void)x;
  const float vr = (v * y + w * z) / r, vc = (w * y - v * z) / r;
  es.SURF_FORCE_SAMPLE(1, surf) += mass * W * u;
  const Departure d = reflect(s, m, e, nx * u + ny * vr, ny * u - nx * vr, vc, s.surf.SURF_VEL(1, surf),
                              s.surf.SURF_VEL(2, surf) * r, W);
  u = nx * d.vn + ny * d.vt;
  v = ny * d.vn - nx * d.vt;
  w = d.w;
  es.SURF_FORCE_SAMPLE(1, surf) -= mass * W * u;
}

}  // namespace kolv
