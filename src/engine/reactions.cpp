#include "engine/reactions.h"

#include <cmath>

#include "core/errors.h"
#include "engine/engine_state.h"
#include "engine/store.h"

namespace kolv {

namespace {

constexpr float BOLTZ = phys::BOLTZ;

// Translational, rotational and vibrational energy of the pair.
void pair_energies(const EngineLevel& s, int32_t m1, int32_t m2, int32_t p, int32_t q, float cr2, float& et, float& er,
                   float& ev) {
  const EngineState& e = s.eng;
  const GasState& g = s.gas;
  et = 0.5f * e.PAIR_DATA(PD_REDUCED_MASS, p, q) * cr2;
  er = 0;
  if (carries_rotation(e)) {
    if (g.SPECIES_INT(SI_ROTATIONAL_DOF, p) > 0) er += e.MOL_VEL(MV_ROTATION, m1);
    if (g.SPECIES_INT(SI_ROTATIONAL_DOF, q) > 0) er += e.MOL_VEL(MV_ROTATION, m2);
  }
  ev = 0;
  if (g.MAX_VIB_MODES > 0) {
    for (int32_t k = 1; k <= g.VIB_MODES(p); ++k)
      ev += static_cast<float>(e.MOL_VIB(k, m1)) * BOLTZ * g.VIB_TEMP(k, p);
    for (int32_t k = 1; k <= g.VIB_MODES(q); ++k)
      ev += static_cast<float>(e.MOL_VIB(k, m2)) * BOLTZ * g.VIB_TEMP(k, q);
  }
}

// The internal energy that enters the collision energy of a reaction with `dof`
// contributing squared-term pairs (half its contributing degrees of freedom), taken from
// the rotational energies of m1 and then m2; er is their sum. The steric factor
// reproduces the Arrhenius rate only when this energy has the equilibrium distribution
// of exactly those degrees of freedom. A whole molecule's rotational energy has it for
// its own degrees, so whole molecules are taken first, and only a molecule holding more
// degrees than remain gives a share of its energy. A fixed fraction of the pair's sum
// would have the right mean but too thin a tail: in nitrogen at 8000 K it would give
// 40 % of the dissociation rate. When the reaction names more degrees than the pair
// has, the pair's energy is scaled up to their number.
float contributing_energy(const EngineLevel& s, int32_t m1, int32_t m2, int32_t p, int32_t q, float dof, float er) {
  const GasState& g = s.gas;
  const int32_t z = g.SPECIES_INT(SI_ROTATIONAL_DOF, p) + g.SPECIES_INT(SI_ROTATIONAL_DOF, q);
  if (z < 1) return 0.0f;
  if (2.0f * dof > static_cast<float>(z)) return er * 2.0f * dof / static_cast<float>(z);
  float left = dof, energy = 0.0f;
  const int32_t molecule[2] = {m1, m2}, species[2] = {p, q};
  for (int i = 0; i < 2 && left > 0.0f; ++i) {
    const float pairs = 0.5f * static_cast<float>(g.SPECIES_INT(SI_ROTATIONAL_DOF, species[i]));
    if (pairs <= 0.0f) continue;
    const float share = left >= pairs ? 1.0f : left / pairs;
    energy += share * s.eng.MOL_VEL(MV_ROTATION, molecule[i]);
    left -= share * pairs;
  }
  return energy;
}

// The third-body factor e and count N3 of recombination r in cell c, and the third body.
void third_body(EngineLevel& s, int32_t r, int32_t c, int32_t m1, int32_t m2, float& factor, float& n3, int32_t& body) {
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  const int32_t n = e.CELL_SLOTS(CS_COUNT, c), off = e.CELL_SLOTS(CS_OFFSET, c);
  const int32_t code = g.PRODUCTS(2, r, 1);
  factor = 0;
  body = 0;
  if (code < 0) {
    n3 = static_cast<float>(n);
    if (n >= 3) {
      do {
        body = e.CELL_XREF(off + s.rf.slot(n));
      } while (body == m1 || body == m2);
      factor = g.THIRD_BODY(-code, species_of(e, body)) * g.REACTION_DATA(RD_RATE_COEFFICIENT, r);
    }
  } else {
    int32_t count = 0;
    for (int32_t t = 1; t <= n; ++t) {
      const int32_t m = e.CELL_XREF(off + t);
      if (species_of(e, m) != code) continue;
      ++count;
      if (m != m1 && m != m2) body = m;
    }
    n3 = static_cast<float>(count);
    if (body != 0) factor = g.REACTION_DATA(RD_RATE_COEFFICIENT, r);
  }
  if (s.sw.RADIAL_WEIGHTING == 1) n3 *= radial_weight(s.cas, s.geom.RCELL(RC_CENTROID_Y, c));
}

// Recombination: m1 becomes the recombined molecule at the pair's centre of mass, m2 is
// marked for removal, and the third body becomes the collision partner.
void recombine(EngineLevel& s, int32_t r, int32_t m1, int32_t& m2, int32_t& p, int32_t& q, float& cr2, float& etot,
               const float vcm[3], int32_t body) {
  EngineState& e = s.eng;
  const int32_t b = s.gas.PRODUCTS(2, r, 1);
  int32_t joined = p;
  if (p == b) joined = q;
  if (q == b) joined = p;
  if (p == b) {
    e.MOL_POS(1, m1) = e.MOL_POS(1, m2);
    e.MOL_POS(2, m1) = e.MOL_POS(2, m2);
    e.MOL_IDX(MI_SPECIES, m1) = e.MOL_IDX(MI_SPECIES, m2);
  }
  if (e.MOL_IDX(MI_SLOT, m2) > 0) e.MOL_IDX(MI_SLOT, m2) = -e.MOL_IDX(MI_SLOT, m2);
  for (int d = 1; d <= 3; ++d) e.MOL_VEL(d, m1) = vcm[d - 1];
  m2 = body;
  q = species_of(e, m2);
  p = joined;
  cr2 = 0;
  for (int d = 1; d <= 3; ++d) {
    const float dv = e.MOL_VEL(d, m1) - e.MOL_VEL(d, m2);
    cr2 += dv * dv;
  }
  etot += 0.5f * e.PAIR_DATA(PD_REDUCED_MASS, p, q) * cr2;
}

// Dissociation: a new molecule at m1's position moving with the centre of mass, not yet
// listed in its cell (cell field -c).
void dissociate(EngineLevel& s, int32_t r, int32_t c, int32_t m1, const float vcm[3]) {
  if (s.count.MOLECULE_COUNT >= s.cas.MNM) EXTEND_MNM(s, 1.1f);
  EngineState& e = s.eng;
  const GasState& g = s.gas;
  const int32_t m = ++s.count.MOLECULE_COUNT;
  int32_t sp = g.PRODUCTS(1, r, 2);
  if (sp == 0) sp = g.PRODUCTS(2, r, 2);
  e.MOL_POS(1, m) = e.MOL_POS(1, m1);
  e.MOL_POS(2, m) = e.MOL_POS(2, m1);
  for (int d = 1; d <= 3; ++d) e.MOL_VEL(d, m) = vcm[d - 1];
  if (carries_rotation(e)) e.MOL_VEL(MV_ROTATION, m) = 0;
  for (int32_t k = 1; k <= g.MAX_VIB_MODES; ++k) e.MOL_VIB(k, m) = 0;
  e.MOL_TIME(m) = e.MOL_TIME(m1);  // the new molecule is as far on in time as its parent
  e.MOL_IDX(MI_SLOT, m) = 0;
  e.MOL_IDX(MI_CELL, m) = -c;
  e.MOL_IDX(MI_SPECIES, m) = sp;
}

}  // namespace

void TRY_REACTION(EngineLevel& s, int32_t& F, int32_t c, int32_t m1, int32_t& m2, int32_t& p, int32_t& q, float& cr2,
                  float& cr, const float vcm[3], float& f1, float& f2) {
  EngineState& e = s.eng;
  GasState& g = s.gas;
  F = 0;
  const int32_t count = g.PAIR_REACTION_COUNT(p, q);
  if (count == 0) return;
  if (count > PAIR_REACTION_ROOM) fail_allocation("ALLOCATE", "STERIC FACTORS");
  float prob[PAIR_REACTION_ROOM];
  int32_t body[PAIR_REACTION_ROOM];

  float et = 0, er = 0, ev = 0;
  pair_energies(s, m1, m2, p, q, cr2, et, er, ev);
  float etot = et + er + ev;
  const float omega = e.PAIR_DATA(PD_OMEGA, p, q), tref = e.PAIR_DATA(PD_TREF, p, q);

  float psum = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t r = g.PAIR_REACTIONS(k + 1, p, q);
    const float dof = g.REACTION_DATA(RD_INTERNAL_DOF, r), ea = g.REACTION_DATA(RD_ACTIVATION_ENERGY, r), eta = g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r);
    const float ec = et + contributing_energy(s, m1, m2, p, q, dof, er);
    prob[k] = 0;
    body[k] = 0;
    if (ec >= ea) {
      if (g.PRODUCT_COUNT(1, r) + g.PRODUCT_COUNT(2, r) >= 2) {
        prob[k] = g.REACTION_DATA(RD_RATE_COEFFICIENT, r) * std::pow(ec - ea, dof + eta + 0.5f) / std::pow(ec, dof + 1.5f - omega);
      } else if (s.rf() < 0.01f) {  // recombination, considered in one collision of 100
        float factor = 0, n3 = 0;
        third_body(s, r, c, m1, m2, factor, n3, body[k]);
        prob[k] = (n3 * s.cas.FNUM / s.geom.RCELL(RC_VOLUME, c)) * 100.0f * factor *
                  std::pow(ec / (BOLTZ * tref), eta - 1.0f + omega);
      }
    }
    psum += prob[k];
  }
  if (!(s.rf() < psum)) return;

  const float pick = s.rf();
  int32_t chosen = -1;
  float running = 0;
  for (int32_t k = 0; k < count && chosen < 0; ++k) {
    running += prob[k] / psum;
    if (prob[k] > 0 && running >= pick) chosen = k;
  }
  for (int32_t k = count - 1; chosen < 0; --k)  // rounding left the sum just short of the pick
    if (prob[k] > 0) chosen = k;
  const int32_t r = g.PAIR_REACTIONS(chosen + 1, p, q);
  F = 1;
  s.count.REACTION_TALLY(r) += 1.0;
  etot += g.REACTION_DATA(RD_REACTION_ENERGY, r);

  if (p == g.REACTANTS(1, r)) {
    e.MOL_IDX(MI_SPECIES, m1) = g.PRODUCTS(1, r, 1);
    e.MOL_IDX(MI_SPECIES, m2) = g.PRODUCTS(2, r, 1);
  } else {
    e.MOL_IDX(MI_SPECIES, m2) = g.PRODUCTS(1, r, 1);
    e.MOL_IDX(MI_SPECIES, m1) = g.PRODUCTS(2, r, 1);
  }
  p = e.MOL_IDX(MI_SPECIES, m1);
  q = e.MOL_IDX(MI_SPECIES, m2);
  const int32_t products = g.PRODUCT_COUNT(1, r) + g.PRODUCT_COUNT(2, r);
  if (products < 2) recombine(s, r, m1, m2, p, q, cr2, etot, vcm, body[chosen]);
  if (products == 3) dissociate(s, r, c, m1, vcm);

  for (int32_t m : {m1, m2}) {
    if (carries_rotation(e)) e.MOL_VEL(MV_ROTATION, m) = 0;
    for (int32_t k = 1; k <= g.MAX_VIB_MODES; ++k) e.MOL_VIB(k, m) = 0;
  }
  const float mr = e.PAIR_DATA(PD_REDUCED_MASS, p, q);
  cr2 = 2.0f * etot / mr;
  cr = std::sqrt(cr2);
  f1 = mr / g.SPECIES_DATA(SD_MASS, q);
  f2 = mr / g.SPECIES_DATA(SD_MASS, p);
}

}  // namespace kolv
