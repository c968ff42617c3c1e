#include "engine/collisions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "engine/engine_state.h"
#include "engine/collision_model.h"
#include "engine/reactions.h"
#include "engine/store.h"

namespace kolv {

namespace {

// The molecule in slot t of cell block `off`.
inline int32_t in_block(const EngineState& e, int32_t off, int32_t t) { return e.CELL_XREF(off + t); }

// A molecule that may take part: neither created in this step nor marked for removal.
inline bool usable(const EngineState& e, int32_t m) { return e.MOL_IDX(MI_SLOT, m) > 0 && e.MOL_IDX(MI_CELL, m) > 0; }

// Molecule of sub-cell run `sub` at a position drawn only when the run holds several.
inline int32_t from_subcell(CollisionWorker& w, int32_t sub) {
  const int32_t count = w.ISCH(2, sub);
  const int32_t pos = count == 1 ? 1 : w.rf.slot(count);
  return w.IPS(3, w.IPS(1, w.ISCH(1, sub) + pos));
}

// Partner of the molecule in slot k of cell block `off` holding n molecules.
int32_t draw_partner(EngineLevel& s, CollisionWorker& w, int32_t m1, int32_t k, int32_t off, int32_t n, int32_t ns) {
  const EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  int32_t m2 = m1;
  if (ns <= 1) {
    for (int32_t draws = 0; m2 == m1 && draws < 20; ++draws) m2 = in_block(e, off, w.rf.slot(n));
    return m2;
  }
  const int32_t s1 = w.IPS(2, k);
  if (w.ISCH(2, s1) >= 2) {
    for (int32_t draws = 0; m2 == m1 && draws < 10; ++draws) m2 = from_subcell(w, s1);
    return m2;
  }
  const int32_t row = w.SUBCELL_RC(1, s1), col = w.SUBCELL_RC(2, s1);
  auto scan = [&](const Array1<int32_t>& di, const Array1<int32_t>& dj, int32_t count, float span) {
    const int32_t j0 = static_cast<int32_t>(span * w.rf()) + 1;
    for (int32_t i = 0; i <= count && m2 == m1; ++i) {
      int32_t j = j0 + i;
      if (j > count) j -= count;
      const int32_t cc = col + di(j), rr = row + dj(j);
      if (cc < 1 || cc > ns || rr < 1 || rr > ns) continue;
      const int32_t sub = (rr - 1) * ns + cc;
      if (w.ISCH(2, sub) > 0) m2 = from_subcell(w, sub);
    }
  };
  scan(g.NEIGHBOUR_DI, g.NEIGHBOUR_DJ, 8, 7.9999f);
  if (m2 == m1) scan(g.RING_DI, g.RING_DJ, 16, 15.9999f);
  while (m2 == m1) m2 = in_block(e, off, w.rf.slot(n));
  return m2;
}

// Larsen-Borgnakke exchange of molecule m (species i, partner species j); ec is the
// collision's translational energy, updated.
void exchange_internal(EngineLevel& s, CollisionWorker& w, int32_t m, int32_t i, int32_t j, float omega_pq, bool reacted, float& ec) {
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  const float omega = e.PAIR_DATA(PD_OMEGA, i, j);
  if (g.MAX_VIB_MODES > 0) {
    for (int32_t v = 1; v <= g.VIB_MODES(i); ++v) {
      const float kt = phys::BOLTZ * g.VIB_TEMP(v, i);
      const float energy = ec + static_cast<float>(e.MOL_VIB(v, m)) * kt;
      // Zv is computed only when the fraction drawn lies below the bound of 1 / Zv.
      bool exchange = reacted;
      if (!exchange) {
        const float r = w.rf();
        exchange = r < vib_probability_bound(s, v, i, j, energy) &&
                   r < 1.0f / vib_collision_number(s, v, i, j, omega_pq, ec, energy);
      }
      if (exchange) {
        const int32_t lmax = static_cast<int32_t>(energy / kt);
        float ev = 0;
        for (;;) {
          int32_t level = static_cast<int32_t>((static_cast<float>(lmax) + 0.99999f) * w.rf());
          if (level > 127) level = 127;
          e.MOL_VIB(v, m) = static_cast<int8_t>(level);
          ev = static_cast<float>(level) * kt;
          if (ev < energy && w.rf() < std::pow(1.0f - ev / energy, 1.5f - omega)) break;
        }
        ec = energy - ev;
      }
    }
  }
  const int32_t dof = g.SPECIES_INT(SI_ROTATIONAL_DOF, i);
  if (dof > 0) {
    if (reacted || w.rf() < e.PAIR_DATA(PD_ROTATION_PROBABILITY, i, j)) {
      const float energy = e.MOL_VEL(MV_ROTATION, m) + ec;
      float x = 0;
      if (dof == 2) x = 1.0f - std::pow(w.rf(), 1.0f / (2.5f - omega));
      else SAMPLE_ENERGY_FRACTION(w.rf, 0.5f * static_cast<float>(dof) - 1.0f, 1.5f - omega, x);
      e.MOL_VEL(MV_ROTATION, m) = x * energy;
      ec = energy - x * energy;
    }
  }
}

// A candidate pair: the two molecules, their species and their relative speed.
struct CandidatePair {
  int32_t m1 = 0, m2 = 0;
  int32_t p = 1, q = 1;
  float cr2 = 0, cr = 0;
};

// Selection: the first molecule from the whole cell (block `off`, n molecules), its
// partner from its sub-cell or the nearest occupied ones (ns sub-cell divisions).
CandidatePair select_pair(EngineLevel& s, CollisionWorker& w, int32_t off, int32_t n, int32_t ns) {
  const EngineState& e = s.eng;
  const bool reacting = s.gas.REACTION_COUNT > 0;
  CandidatePair pr;
  // Only a reacting gas has molecules created or marked in this step: elsewhere the
  // first draw stands, without reading the (scattered) fields of the molecule.
  int32_t k = 0;
  do {
    k = w.rf.slot(n);
    pr.m1 = in_block(e, off, k);
  } while (reacting && !usable(e, pr.m1));
  pr.m2 = draw_partner(s, w, pr.m1, k, off, n, ns);
  // A partner marked for removal by an earlier pair of this cell is redrawn.
  for (int32_t draws = 0; reacting && pr.m2 != pr.m1 && !usable(e, pr.m2) && draws < 20; ++draws)
    pr.m2 = in_block(e, off, w.rf.slot(n));
  if (reacting && !usable(e, pr.m2)) pr.m2 = pr.m1;
  pr.p = species_of(e, pr.m1);
  pr.q = species_of(e, pr.m2);
  return pr;
}

// Acceptance of a pair in cell c with the probability
// sigma cr / (sigma cr)max, raising the cell's maximum when it is exceeded. A pair
// without relative motion is not a candidate: its share goes back to the remainder.
bool accept_pair(EngineLevel& s, CollisionWorker& w, int32_t c, CandidatePair& pr) {
  const EngineState& e = s.eng;
  const float* v1 = &e.MOL_VEL(MV_U, pr.m1);
  const float* v2 = &e.MOL_VEL(MV_U, pr.m2);
  const float du = v1[0] - v2[0], dv = v1[1] - v2[1], dw = v1[2] - v2[2];
  pr.cr2 = du * du + dv * dv + dw * dw;
  if (pr.cr2 <= 1.0e-6f) {
    s.eng.CELL_COLLIDE(CC_REMAINDER, c) += 1.0f;
    return false;
  }
  pr.cr = std::sqrt(pr.cr2);
  const PairConstants pair{&e.PAIR_DATA(1, pr.p, pr.q)};
  const float sigma_cr = CollisionModel::sigma_cr(pair, pr.cr, pr.cr2);
  float& max_sigma_cr = s.eng.CELL_COLLIDE(CC_MAX_SIGMA_CR, c);
  if (sigma_cr > max_sigma_cr) max_sigma_cr = sigma_cr;
  return w.rf() < sigma_cr / max_sigma_cr;
}

// The collision of an accepted pair in cell c: the tallies, a possible reaction, the
// internal-energy exchange and the scattering about the centre of mass.
void collide_pair(EngineLevel& s, CollisionWorker& w, int32_t c, const CandidatePair& pr) {
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  // A reaction may change the species and replace the second molecule by a third body.
  const int32_t m1 = pr.m1;
  int32_t m2 = pr.m2, p = pr.p, q = pr.q;
  float cr = pr.cr, cr2 = pr.cr2;
  w.collisions += 1.0;
  if (g.SPECIES_COUNT > 1) {
    w.pair_collisions(p, q) += 1.0;
    w.pair_collisions(q, p) += 1.0;
  }
  e.CELL_COLLISIONS(c) += 1.0;
  const float sx = e.MOL_POS(1, m1) - e.MOL_POS(1, m2), sy = e.MOL_POS(2, m1) - e.MOL_POS(2, m2);
  e.CELL_SEPARATION(c) += static_cast<double>(std::sqrt(sx * sx + sy * sy));

  const float mr = e.PAIR_DATA(PD_REDUCED_MASS, p, q);
  float f1 = 0.5f, f2 = 0.5f;  // mr / m(q) and mr / m(p)
  if (carries_species(e)) {
    f1 = mr / g.SPECIES_DATA(SD_MASS, q);
    f2 = mr / g.SPECIES_DATA(SD_MASS, p);
  }
  float* v1 = &e.MOL_VEL(MV_U, m1);
  float* v2 = &e.MOL_VEL(MV_U, m2);
  float vcm[3];
  for (int d = 0; d < 3; ++d) vcm[d] = f1 * v1[d] + f2 * v2[d];

  int32_t reaction = 0;
  if (g.REACTION_COUNT > 0 && carries_species(e)) {
    TRY_REACTION(s, reaction, c, m1, m2, p, q, cr2, cr, vcm, f1, f2);
    v1 = &e.MOL_VEL(MV_U, m1);  // the store may have grown, and m2 may be a third body now
    v2 = &e.MOL_VEL(MV_U, m2);
  }
  const bool reacted = reaction == 1;
  if (g.SPECIES_INT(SI_ROTATIONAL_DOF, p) > 0 || g.SPECIES_INT(SI_ROTATIONAL_DOF, q) > 0) {
    const float mrpq = e.PAIR_DATA(PD_REDUCED_MASS, p, q), omega_pq = e.PAIR_DATA(PD_OMEGA, p, q);
    float ec = 0.5f * mrpq * cr2;
    exchange_internal(s, w, m1, p, q, omega_pq, reacted, ec);
    exchange_internal(s, w, m2, q, p, omega_pq, reacted, ec);
    cr = std::sqrt(2.0f * ec / mrpq);
  }
  float rel[3];
  CollisionModel::scatter(w.rf, cr, rel);
  // v(m1) = vcm + (mr / m(p)) c', v(m2) = vcm - (mr / m(q)) c'
  for (int d = 0; d < 3; ++d) v1[d] = vcm[d] + f2 * rel[d];
  for (int d = 0; d < 3; ++d) v2[d] = vcm[d] - f1 * rel[d];
}


// Removes the molecules of cell c marked for removal by a recombination.
void remove_marked(EngineLevel& s, int32_t c) {
  EngineState& e = s.eng;
  for (int32_t t = e.CELL_SLOTS(CS_COUNT, c); t >= 1; --t) {
    int32_t m = e.CELL_XREF(e.CELL_SLOTS(CS_OFFSET, c) + t);
    if (e.MOL_IDX(MI_SLOT, m) < 0) REMOVE_MOLECULE(s, m, c);
  }
}

void collide_cell(EngineLevel& s, CollisionWorker& w, int32_t c, float dt) {
  EngineState& e = s.eng;
  const int32_t n = e.CELL_SLOTS(CS_COUNT, c);
  float a = pair_selections(s, c, dt) + e.CELL_COLLIDE(CC_REMAINDER, c);
  if (a < 0.0f) a = 0.0f;
  const int32_t pairs = static_cast<int32_t>(a);
  e.CELL_COLLIDE(CC_REMAINDER, c) = a - static_cast<float>(pairs);
  if (n < 2 || pairs == 0) {
    e.CELL_COLLIDE(CC_REMAINDER, c) += static_cast<float>(pairs);
    return;
  }
  int32_t ns = 0, nss = 0;
  index_subcells(s, w, c, ns, nss);
  const int32_t off = e.CELL_SLOTS(CS_OFFSET, c);
  for (int32_t k = 0; k < pairs; ++k) {
    CandidatePair pr = select_pair(s, w, off, n, ns);
    if (accept_pair(s, w, c, pr)) collide_pair(s, w, c, pr);
  }
  if (s.gas.REACTION_COUNT > 0) remove_marked(s, c);
}

}  // namespace

float pair_selections(const EngineLevel& s, int32_t c, float dt) {
  const EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const int32_t n = e.CELL_SLOTS(CS_COUNT, c);
  const float sum = static_cast<float>(e.CELL_SAMPLED(c));
  float nbar = 0;
  if (s.count.SAMPLE_COUNT < 1 || sum <= 1.0f) {
    nbar = static_cast<float>(n);
    if (s.sw.RADIAL_WEIGHTING == 1) nbar *= radial_weight(s.cas, g.RCELL(RC_CENTROID_Y, c));
  } else {
    nbar = sum / static_cast<float>(s.count.SAMPLE_COUNT);
  }
  return static_cast<float>(n) * 0.5f * nbar * s.cas.FNUM * e.CELL_COLLIDE(CC_MAX_SIGMA_CR, c) * dt / g.RCELL(RC_VOLUME, c);
}

float vib_collision_number(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float omega_pq, float ec, float energy) {
  const GasState& g = s.gas;
  const float c2 = g.VIB_CONST(2, v, i);
  if (c2 <= 0.0f) return g.VIB_CONST(1, v, i);
  const float theta = g.VIB_TEMP(v, i);
  const float omega = s.eng.PAIR_DATA(PD_OMEGA, i, j);
  float t = ec / ((2.5f - omega_pq) * phys::BOLTZ);
  for (int k = 0; k < 3; ++k) {
    const float x = theta / t;
    const float z = x < 50.0f ? 2.0f * x / (std::exp(x) - 1.0f) : 0.0f;
    t = energy / ((0.5f * z + 2.5f - omega) * phys::BOLTZ);
  }
  const float y = c2 * std::pow(t, -0.3333333f);
  return y < 50.0f ? (g.VIB_CONST(1, v, i) / std::pow(t, omega)) * std::exp(y) : 1.0e7f;
}

namespace {

// The bin of VIB_BOUND holding a positive energy: its place in the octaves of the float's
// exponent and its three leading mantissa bits (8 bins per octave), from 0 at the lowest.
int32_t vib_bound_bin(float energy) {
  uint32_t bits = 0, lowest = 0;
  std::memcpy(&bits, &energy, sizeof bits);
  std::memcpy(&lowest, &VIB_BOUND_LOWEST, sizeof lowest);
  return static_cast<int32_t>(bits >> 20) - static_cast<int32_t>(lowest >> 20);
}

// The largest energy of bin b (the first float of the next bin).
double vib_bound_bin_top(int32_t b) {
  uint32_t lowest = 0;
  std::memcpy(&lowest, &VIB_BOUND_LOWEST, sizeof lowest);
  const uint32_t bits = ((lowest >> 20) + static_cast<uint32_t>(b) + 1u) << 20;
  float e = 0;
  std::memcpy(&e, &bits, sizeof e);
  return e;
}

}  // namespace

// Zv = C1 T^-omega exp(C2 T^-1/3) falls as T rises. The iteration for T takes
// T = E / ((z / 2 + 2.5 - omega) k), with the vibrational degrees of freedom z rising with
// T from 0 to 2, three times from any start: the first T is at most T1 = E / ((2.5 - omega)
// k), the second at least T2 from z(T1), the third at most T3 from z(T2). Zv at T3 for the
// top energy of a bin bounds it from below throughout the bin (kept 0.1 % lower, far
// beyond the rounding of the single-precision evaluation, and no higher than the cap of
// 1.0E7); its reciprocal bounds the exchange probability.
void set_vib_bounds(EngineLevel& s) {
  const GasState& g = s.gas;
  EngineState& e = s.eng;
  const int32_t nsp = g.SPECIES_COUNT;
  if (g.MAX_VIB_MODES < 1) {
    e.VIB_BOUND.release();
    return;
  }
  e.VIB_BOUND.allocate({VIB_BOUND_BINS, g.MAX_VIB_MODES, nsp * nsp}, {0, 1, 1}, 2.0f);
  for (int32_t i = 1; i <= nsp; ++i) {
    for (int32_t v = 1; v <= g.VIB_MODES(i); ++v) {
      const double c1 = g.VIB_CONST(1, v, i), c2 = g.VIB_CONST(2, v, i), theta = g.VIB_TEMP(v, i);
      const auto dof = [theta](double t) {
        const double x = theta / t;
        return x < 50.0 ? 2.0 * x / (std::exp(x) - 1.0) : 0.0;
      };
      for (int32_t j = 1; j <= nsp; ++j) {
        const double omega = e.PAIR_DATA(PD_OMEGA, i, j);
        if (!(c1 > 0.0 && c2 > 0.0 && omega >= 0.0 && omega < 2.5)) continue;
        for (int32_t b = 0; b < VIB_BOUND_BINS; ++b) {
          const double k = phys::BOLTZ, energy = vib_bound_bin_top(b);
          const double t1 = energy / ((2.5 - omega) * k);
          const double t2 = energy / ((0.5 * dof(t1) + 2.5 - omega) * k);
          const double t = energy / ((0.5 * dof(t2) + 2.5 - omega) * k);
          const double zv = c1 * std::pow(t, -omega) * std::exp(c2 * std::pow(t, -0.3333333));
          const double low = 0.999 * std::min(zv, 1.0e7);
          e.VIB_BOUND(b, v, i + nsp * (j - 1)) = low > 0.5 ? static_cast<float>(1.0 / low) : 2.0f;
        }
      }
    }
  }
}

float vib_probability_bound(const EngineLevel& s, int32_t v, int32_t i, int32_t j, float energy) {
  const EngineState& e = s.eng;
  if (e.VIB_BOUND.empty() || !(energy > 0.0f)) return 2.0f;
  const int32_t b = vib_bound_bin(energy);
  if (b < 0 || b >= VIB_BOUND_BINS) return 2.0f;
  return e.VIB_BOUND(b, v, i + s.gas.SPECIES_COUNT * (j - 1));
}

void SAMPLE_ENERGY_FRACTION(RandomFraction& rf, float a, float b, float& x) {
  for (;;) {
    x = rf();
    float value = 0;
    if (a < 1.0e-6f) value = std::pow(1.0f - x, b);
    else if (b < 1.0e-6f) value = std::pow(1.0f - x, a);
    else value = std::pow((a + b) * x / a, a) * std::pow((a + b) * (1.0f - x) / b, b);
    if (rf() < value) return;
  }
}

CollisionWorker serial_worker(EngineLevel& s) {
  EngineState& e = s.eng;
  return {s.rf, e.IPS, e.ISCH, e.SUBCELL_RC, s.count.TOTAL_COLLISIONS, e.PAIR_COLLISIONS};
}

void INDEX_SUBCELLS(EngineLevel& s, int32_t c, int32_t& NS, int32_t& NSS) {
  CollisionWorker w = serial_worker(s);
  index_subcells(s, w, c, NS, NSS);
}

void index_subcells(const EngineLevel& s, CollisionWorker& w, int32_t c, int32_t& NS, int32_t& NSS) {
  const EngineState& e = s.eng;
  const GeometryState& g = s.geom;
  const int32_t n = e.CELL_SLOTS(CS_COUNT, c);
  try {
    if (w.IPS.extent(1) < n) w.IPS.resize_last(n);
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "IPS");
  }
  NS = static_cast<int32_t>(std::sqrt(static_cast<float>(n) / g.RCELL(RC_FILL_FRACTION, c)));
  if (NS <= 1) return;
  NSS = NS * NS;
  try {
    if (w.ISCH.extent(1) < NSS) {
      w.ISCH.resize_last(NSS);
      w.SUBCELL_RC.resize_last(NSS);
    }
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "ISCH");
  }
  // Raw storage: this runs for every collided cell and reads scattered molecules.
  int32_t* ips = w.IPS.data();     // (3, t) at 3 (t - 1)
  int32_t* isch = w.ISCH.data();   // (2, s) at 2 (s - 1)
  const float* pos = e.MOL_POS.data();  // (2, m) at 2 (m - 1)
  const int32_t* xref = &e.CELL_XREF(e.CELL_SLOTS(CS_OFFSET, c) + 1);
  int32_t* rc = w.SUBCELL_RC.data();  // (2, s) at 2 (s - 1)
  for (int32_t row = 1, sub = 0; row <= NS; ++row) {
    for (int32_t col = 1; col <= NS; ++col, ++sub) {
      isch[2 * sub + 1] = 0;
      rc[2 * sub] = row;
      rc[2 * sub + 1] = col;
    }
  }
  const float x0 = g.RCELL(RC_X_LOW, c), y0 = g.RCELL(RC_Y_LOW, c);
  const float fx = static_cast<float>(NS) / (g.RCELL(RC_X_HIGH, c) - x0);
  const float fy = static_cast<float>(NS) / (g.RCELL(RC_Y_HIGH, c) - y0);
  constexpr int32_t AHEAD = 8;
  for (int32_t t = 0; t < n; ++t) {
    if (t + AHEAD < n) __builtin_prefetch(pos + 2 * (xref[t + AHEAD] - 1));
    const int32_t m = xref[t];
    int32_t col = static_cast<int32_t>(fx * (pos[2 * (m - 1)] - x0) + 1.0f);
    int32_t row = static_cast<int32_t>(fy * (pos[2 * (m - 1) + 1] - y0) + 1.0f);
    col = col < 1 ? 1 : (col > NS ? NS : col);
    row = row < 1 ? 1 : (row > NS ? NS : row);
    const int32_t sub = (row - 1) * NS + col;
    ips[3 * t + 2] = m;
    ips[3 * t + 1] = sub;
    isch[2 * (sub - 1) + 1] += 1;
  }
  int32_t running = 0;
  for (int32_t sub = 0; sub < NSS; ++sub) {
    isch[2 * sub] = running;
    running += isch[2 * sub + 1];
    isch[2 * sub + 1] = 0;
  }
  for (int32_t t = 1; t <= n; ++t) {
    int32_t* run = isch + 2 * (ips[3 * (t - 1) + 1] - 1);
    ips[3 * (run[0] + ++run[1] - 1)] = t;
  }
}

void collide_cells(EngineLevel& s, CollisionWorker& w, int32_t first, int32_t last) {
  EngineState& e = s.eng;
  const float now = s.clock.FLOW_TIME;
  for (int32_t c = first; c <= last; ++c) {
    const float h = e.CELL_COLLIDE(CC_HALF_INTERVAL, c);
    if (now - e.CELL_COLLIDE(CC_TIME, c) > h) {
      const float dt = 2.0f * h;
      e.CELL_COLLIDE(CC_TIME, c) += dt;
      collide_cell(s, w, c, dt);
    }
  }
}

void COLLIDE_MOLECULES(EngineLevel& s) {
  EngineState& e = s.eng;
  CollisionWorker w = serial_worker(s);
  collide_cells(s, w, 1, s.geom.CELL_COUNT);
  if (s.gas.REACTION_COUNT > 0) {
    for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
      if (e.MOL_IDX(MI_CELL, m) < 0) {
        e.MOL_IDX(MI_CELL, m) = -e.MOL_IDX(MI_CELL, m);
        ADD_TO_CELL(s, e.MOL_IDX(MI_CELL, m), m);
      }
    }
  }
}

}  // namespace kolv
