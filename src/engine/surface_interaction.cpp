/*
 * Reflects a molecule at a surface element and tallies what the strike brings and takes away. Both
 * entry points turn the velocity into the element's normal and tangent frame, pass it through
 * reflect, and write the departure back over the molecule's velocity in flow axes. Around that
 * call they add the momentum before and subtract it after, which leaves the surface's net force.
 * The element sums use velocities relative to the moving wall, the force sums those of the flow
 * frame.
 */
#include "engine/surface_interaction.h"

#include <cmath>

#include "engine/engine_state.h"
#include "engine/wall_models.h"

namespace kolv {

namespace {

float internal_energy(const EngineLevel& s, int32_t m, int32_t sp) {
  float e = carries_rotation(s.eng) ? s.eng.MOL_VEL(MV_ROTATION, m) : 0.0f;
  if (s.gas.MAX_VIB_MODES > 0)
    for (int32_t k = 1; k <= s.gas.VIB_MODES(sp); ++k)
      e += static_cast<float>(s.eng.MOL_VIB(k, m)) * phys::BOLTZ * s.gas.VIB_TEMP(k, sp);
  return e;
}

// The sums of element e for the species of a strike.
double* surface_sums(EngineLevel& s, const WallStrike& k) { return &s.eng.SURF_SAMPLE(SS_STRIKES, k.e, k.sp); }

// Records the arrival of a strike and returns the energy it brings.
float sample_arrival(EngineLevel& s, const WallStrike& k) {
  const float mass = k.mass, W = k.W, vn = k.in.vn, vt = k.in.vt - k.v1, w = k.in.w - k.v2;
  // Indexing by the SS_ constants from here relies on SS_STRIKES being 0 and on the sums lying
  // next to each other in memory.
  double* ss = surface_sums(s, k);
  ss[SS_STRIKES] += 1.0;
  ss[SS_WEIGHT] += W;
  // An arriving vn is negative, so this adds a positive amount: a specular strike at vn = -300
  // adds 300 mass W here and another 300 on departure.
  ss[SS_NORMAL_MOMENTUM] -= mass * W * vn;
  ss[SS_TANGENT_MOMENTUM] += mass * W * vt;
  ss[SS_THIRD_MOMENTUM] += mass * W * w;
  const float energy = W * (0.5f * mass * (vn * vn + vt * vt + w * w) + internal_energy(s, k.m, k.sp));
  ss[SS_INCIDENT_ENERGY] += energy;
  return energy;
}

// Records the departure d of a strike.
void sample_departure(EngineLevel& s, const WallStrike& k, const WallVelocity& d) {
  const float mass = k.mass, W = k.W, vn = d.vn, vt = d.vt - k.v1, w = d.w - k.v2;
  double* ss = surface_sums(s, k);
  ss[SS_NORMAL_MOMENTUM] += mass * W * vn;
  ss[SS_TANGENT_MOMENTUM] -= mass * W * vt;
  ss[SS_THIRD_MOMENTUM] -= mass * W * w;
  // Subtracted, so that incident and reflected energy add up to the net heat given to the wall.
  ss[SS_REFLECTED_ENERGY] -= W * (0.5f * mass * (vn * vn + vt * vt + w * w) + internal_energy(s, k.m, k.sp));
}

// Records the arrival of molecule m (mass `mass`) at element e of surface surf, chooses
// its departure by the surface's wall model and records it. `in` arrives; v1, v2 are the
// wall's velocities along the tangent and in the third direction; W the weight.
WallVelocity reflect(EngineLevel& s, int32_t m, int32_t e, int32_t surf, float mass, WallVelocity in, float v1, float v2,
                     float W) {
  WallStrike k{m, e, species_of(s.eng, m), mass, W, in, v1, v2, 0.0f};
  // Must come before the wall model, which may redraw the internal energies read here and whose
  // adiabatic balance needs k.energy.
  k.energy = sample_arrival(s, k);
  const WallVelocity d = wall_departure(s, s.geom.SURF_WALL_MODEL(surf), k);
  sample_departure(s, k, d);
  return d;
}

int32_t surface_of(const EngineLevel& s, int32_t e) { return s.geom.PT_SURF(s.geom.EL_PTS(EP_FIRST, e)); }

}  // namespace

void REFLECT_PLANE(EngineLevel& s, int32_t m, int32_t e) {
  EngineState& es = s.eng;
  const GeometryState& g = s.geom;
  const int32_t surf = surface_of(s, e);
  const float nx = g.EL_DATA(ED_NX, e), ny = g.EL_DATA(ED_NY, e);
  const float mass = s.gas.SPECIES_DATA(SD_MASS, species_of(es, m));
  const float x = es.MOL_POS(1, m), y = es.MOL_POS(2, m);
  float& u = es.MOL_VEL(MV_U, m);
  float& v = es.MOL_VEL(MV_V, m);
  float& w = es.MOL_VEL(MV_W, m);
  double& fx = es.SURF_FORCE_SAMPLE(FS_X, surf);
  double& fy = es.SURF_FORCE_SAMPLE(FS_Y, surf);
  double& moment = es.SURF_FORCE_SAMPLE(FS_MOMENT, surf);
  fx += mass * u;
  fy += mass * v;
  moment += mass * (y * u - x * v);
  const WallVelocity d =
      reflect(s, m, e, surf, mass, {nx * u + ny * v, ny * u - nx * v, w}, s.surf.SURF_VEL(1, surf), s.surf.SURF_VEL(2, surf), 1.0f);
  u = nx * d.vn + ny * d.vt;
  // Inverts the rotation above, which holds only for a unit normal.
  v = ny * d.vn - nx * d.vt;
  w = d.w;
  fx -= mass * u;
  fy -= mass * v;
  moment -= mass * (y * u - x * v);
}

void REFLECT_AXI(EngineLevel& s, int32_t m, int32_t e, float x, float y, float z, float r, float W) {
  EngineState& es = s.eng;
  const GeometryState& g = s.geom;
  const int32_t surf = surface_of(s, e);
  const float nx = g.EL_DATA(ED_NX, e), ny = g.EL_DATA(ED_NY, e);
  const float mass = s.gas.SPECIES_DATA(SD_MASS, species_of(es, m));
  float& u = es.MOL_VEL(MV_U, m);
  float& v = es.MOL_VEL(MV_V, m);
  float& w = es.MOL_VEL(MV_W, m);
  (void)x;
  // Radial and circumferential parts at the hit point; r must not be zero. With y = 3, z = 4, r =
  // 5, v = 10, w = 0 they are 6 and -8.
  const float vr = (v * y + w * z) / r, vc = (w * y - v * z) / r;
  es.SURF_FORCE_SAMPLE(FS_X, surf) += mass * W * u;
  const WallVelocity d = reflect(s, m, e, surf, mass, {nx * u + ny * vr, ny * u - nx * vr, vc}, s.surf.SURF_VEL(1, surf),
                                 s.surf.SURF_VEL(2, surf) * r, W);
  u = nx * d.vn + ny * d.vt;
  // v is now radial and w circumferential; the position is left to the caller.
  v = ny * d.vn - nx * d.vt;
  w = d.w;
  es.SURF_FORCE_SAMPLE(FS_X, surf) -= mass * W * u;
}

}  // namespace kolv
