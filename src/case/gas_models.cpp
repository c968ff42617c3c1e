/*
 * Seven gases are kept here as constant tables, and the chosen one is copied into the case's
 * GasState and then reshaped for use in collisions. LOAD_GAS_MODEL sets the counts first, because
 * the allocation helpers take their sizes from them, then fills in species, stream fractions and
 * reactions. FINISH_GAS_MODEL must follow once per load: it turns the reaction list into arrays
 * indexed by colliding pair and frees the list. The functions that describe the gas in words read
 * the loaded GasState, so they need the species data in place.
 */
#include "case/gas_models.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/textio.h"

namespace kolv {

namespace {

// In kelvin. The built-in diameters all hold at this one temperature, so LOAD_GAS_MODEL stores it
// as SD_TREF for each species.
constexpr float REFERENCE_TEMPERATURE = 273.0f;

// Mass and rotational degrees of freedom together identify a record in species_name, so no two
// records may share both.
const SpeciesRecord O2{4.07E-10f, 0.77f, 5.312E-26f, 2, 5, 1, 2256.0f, 56.5f, 153.5f, "O2"};
const SpeciesRecord N2{4.17E-10f, 0.74f, 4.65E-26f, 2, 5, 1, 3371.0f, 9.1f, 220.0f, "N2"};
const SpeciesRecord O{3.0E-10f, 0.8f, 2.656E-26f, 0, 0, 0, 0.0f, 0.0f, 0.0f, "O"};
const SpeciesRecord N{3.0E-10f, 0.8f, 2.325E-26f, 0, 0, 0, 0.0f, 0.0f, 0.0f, "N"};
// The negative c2 makes c1 a constant: NO relaxes with a vibrational collision number of 50 at any
// temperature.
const SpeciesRecord NO{4.2E-10f, 0.79f, 4.98E-26f, 2, 5, 1, 2719.0f, 50.0f, -1.0f, "NO"};
const SpeciesRecord AR{4.17E-10f, 0.81f, 6.63E-26f, 0, 0, 0, 0.0f, 0.0f, 0.0f, "Ar"};
const SpeciesRecord HARD_SPHERE{4.0E-10f, 0.5f, 5.0E-26f, 0, 0, 0, 0.0f, 0.0f, 0.0f, "hard_sphere"};

// Where a species' stream fraction comes from.
enum class Share { Oxygen, Nitrogen, AtomicOxygen, All, None };

// A species' position in the model's list, counted from 1, is the code that the reactions and
// third-body columns use. Reordering a list therefore means renumbering both.
struct ModelSpecies {
  const SpeciesRecord* record;
  Share share;
};

// The tables below fill these fields by position, so the order of the members matters. Each
// third-body row needs one value per species, since the loader reads that many without checking.
struct BuiltInModel {
  const char* line;  // the data summary line
  int32_t max_vib_modes;
  std::vector<ModelSpecies> species;
  std::vector<ReactionInput> reactions;         // reactants, kind, P2, P3, DOF, Ea, pre-exp x 1E10, exponent, energy
  std::vector<std::vector<float>> third_body;  // per table, the efficiency of each species
};

// Option n is entry n - 1, so the order of the entries is the numbering of the gas options.
const std::vector<BuiltInModel>& built_in_models() {
  static const std::vector<ModelSpecies> air3{
      {&O2, Share::Oxygen}, {&N2, Share::Nitrogen}, {&O, Share::AtomicOxygen}};
  // In real air the codes are 1 O2, 2 N2, 3 O, 4 N, 5 NO. The row starting {1, 4, 3, 3, 4} is thus
  // O2 + N -> O + O + N, {5, 3, 0, 1, 4} is the exchange NO + O -> O2 + N, and {3, 3, -1, 1, -1}
  // recombines O + O to O2 with the third-body efficiencies of table 1.
  static const std::vector<BuiltInModel> models{
      {"The gas is ideal air", 0, {{&O2, Share::Oxygen}, {&N2, Share::Nitrogen}}, {}, {}},
      {"The gas is argon", 0, {{&AR, Share::All}}, {}, {}},
      {"The gas is a hard sphere gas", 0, {{&HARD_SPHERE, Share::All}}, {}, {}},
      {"The gas is real air",
       1,
       {{&O2, Share::Oxygen}, {&N2, Share::Nitrogen}, {&O, Share::AtomicOxygen}, {&N, Share::None},
        {&NO, Share::None}},
       {
           {1, 4, 3, 3, 4, 1.0f, 8.197E-19f, 0.05993f, -1.0f, -8.197E-19f},
           {1, 5, 3, 3, 5, 1.0f, 8.197E-19f, 0.05993f, -1.0f, -8.197E-19f},
           {1, 2, 3, 3, 2, 1.5f, 8.197E-19f, 0.1198f, -1.0f, -8.197E-19f},
           {1, 1, 3, 3, 1, 1.5f, 8.197E-19f, 0.5393f, -1.0f, -8.197E-19f},
           {1, 3, 3, 3, 3, 1.0f, 8.197E-19f, 1.498f, -1.0f, -8.197E-19f},
           {2, 3, 4, 4, 3, 0.5f, 1.561E-18f, 0.003187f, -0.5f, -1.561E-18f},
           {2, 1, 4, 4, 1, 0.5f, 1.561E-18f, 0.003187f, -0.5f, -1.561E-18f},
           {2, 5, 4, 4, 5, 0.5f, 1.561E-18f, 0.003187f, -0.5f, -1.561E-18f},
           {2, 2, 4, 4, 2, 1.0f, 1.561E-18f, 0.007968f, -0.5f, -1.561E-18f},
           {2, 4, 4, 4, 4, 1.0f, 1.561E-18f, 690.0f, -1.5f, -1.561E-18f},
           {5, 2, 4, 3, 2, 1.0f, 1.043E-18f, 6.59f, -1.5f, -1.043E-18f},
           {5, 1, 4, 3, 1, 1.0f, 1.043E-18f, 6.59f, -1.5f, -1.043E-18f},
           {5, 5, 4, 3, 5, 1.0f, 1.043E-18f, 131.8f, -1.5f, -1.043E-18f},
           {5, 3, 4, 3, 3, 1.0f, 1.043E-18f, 131.8f, -1.5f, -1.043E-18f},
           {5, 4, 4, 3, 4, 1.0f, 1.043E-18f, 131.8f, -1.5f, -1.043E-18f},
           {5, 3, 0, 1, 4, 0.0f, 2.719E-19f, 5.279E-11f, 1.0f, -2.719E-19f},
           {2, 3, 0, 5, 4, 0.0f, 5.175E-19f, 1.12E-6f, 0.0f, -5.175E-19f},
           {1, 4, 0, 5, 3, 0.0f, 4.968E-20f, 1.598E-8f, 0.5f, 2.719E-19f},
           {5, 4, 0, 2, 3, 0.0f, 0.0f, 2.49E-7f, 0.0f, 5.175E-19f},
           {3, 3, -1, 1, -1, 0.0f, 0.0f, 8.297E-35f, -0.5f, 8.197E-19f},
           {4, 4, -1, 2, -2, 0.0f, 0.0f, 3.0051E-34f, -0.5f, 1.561E-18f},
           {4, 4, -1, 2, -3, 0.0f, 0.0f, 6.3962E-30f, -1.5f, 1.5637E-18f},
           {4, 3, -1, 5, -4, 0.0f, 0.0f, 2.7846E-30f, -1.5f, 1.043E-18f},
       },
       {
           {9.0f, 2.0f, 25.0f, 1.0f, 1.0f},
           {1.0f, 2.5f, 1.0f, 0.0f, 1.0f},
           {0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
           {1.0f, 1.0f, 20.0f, 20.0f, 20.0f},
       }},
      {"The gas is real nitrogen",
       1,
       {{&N2, Share::All}, {&N, Share::None}},
       {
           {1, 1, 2, 2, 1, 1.0f, 1.561E-18f, 0.007968f, -0.5f, -1.561E-18f},
           {1, 2, 2, 2, 2, 1.0f, 1.561E-18f, 690.0f, -1.5f, -1.561E-18f},
           {2, 2, -1, 1, 1, 0.0f, 0.0f, 3.0051E-34f, -0.5f, 1.561E-18f},
           {2, 2, -1, 1, 2, 0.0f, 0.0f, 6.3962E-30f, -1.5f, 1.5637E-18f},
       },
       {}},
      {"The gas is air with atomic oxygen and vibration", 1, air3, {}, {}},
      {"The gas is air with atomic oxygen", 1, air3, {}, {}},
  };
  return models;
}

// Turns per cent into a number fraction, 21 becoming 0.21. A species marked None gets 0: it is
// absent from the stream and can appear only through reactions.
float stream_share(const Options& opt, Share share) {
  switch (share) {
    case Share::Oxygen: return opt.OXYGEN_PERCENT * 0.01f;
    case Share::Nitrogen: return opt.NITROGEN_PERCENT * 0.01f;
    case Share::AtomicOxygen: return opt.ATOMIC_OXYGEN_PERCENT * 0.01f;
    case Share::All: return 1.0f;
    case Share::None: break;
  }
  return 0.0f;
}

}  // namespace

// The masses are compared exactly, which works because LOAD_GAS_MODEL copies them unchanged from
// the records. A mass that differs in its last bit gives the numbered name instead.
std::string species_name(const GasState& g, int32_t L) {
  static const SpeciesRecord* const known[] = {&O2, &N2, &O, &N, &NO, &AR, &HARD_SPHERE};
  for (const SpeciesRecord* r : known)
    if (g.SPECIES_DATA(SD_MASS, L) == r->mass && g.SPECIES_INT(SI_ROTATIONAL_DOF, L) == r->rot_dof) return r->name;
  return "species" + std::to_string(L);
}

namespace {

// "; in the stream O2 21 %, N2 79 %": the stream composition by species in per cent.
std::string stream_composition(const GasState& g) {
  std::string text = "; in the stream";
  char buf[64];
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
    // Four significant digits hide the rounding of float fractions: 0.21f times 100 is 20.9999993
    // and prints as 21.
    std::snprintf(buf, sizeof buf, "%s %s %.4g %%", L == 1 ? "" : ",", species_name(g, L).c_str(),
                  100.0 * g.STREAM_FRACTION(L));
    text += buf;
  }
  return text;
}

}  // namespace

std::string gas_in_force(const CaseLevel& s) {
  const GasState& g = s.gas;
  const int32_t option = g.GAS_OPTION;
  std::string text = "The gas in force: ";
  if (option >= 1 && option <= 7) {
    const std::string line = built_in_models()[static_cast<size_t>(option - 1)].line;
    // Keeps what follows " is ": in "The gas is argon" it is found at 7, so the text from 11 on,
    // "argon", is taken. Every model line must therefore contain " is ".
    text += line.substr(line.find(" is ") + 4) + " (gas option " + std::to_string(option) + ")";
  } else {
    text += "the detailed gas of VESKD.DAT (gas option 0)";
  }
  text += stream_composition(g);
  // Models 2, 3 and 5 give their one stream species a fraction of 1, so the option percentages
  // have no effect on them.
  if (option == 0)
    text += ", as VESKD.DAT gives it";
  else if (option == 2 || option == 3 || option == 5)
    text += ", as the gas model fixes it";
  else
    text += s.opt.FROM_FILE ? ", from the percentages of KOLV.CFG"
                            : ", from the standard percentages (no readable KOLV.CFG)";
  return text;
}

std::string gas_of_restart(const GasState& g) {
  return "The gas in force: " + std::to_string(g.SPECIES_COUNT) + " species" + stream_composition(g) +
         ", as the restart files hold it";
}

// k counts from 0 to 2, unlike the species codes, which start at 1; it is not checked.
const SpeciesRecord& stream_species(int32_t k) {
  static const SpeciesRecord* const species[3] = {&O2, &N2, &O};
  return *species[k];
}

// SPECIES_COUNT and MAX_VIB_MODES must be set before the call. Earlier contents are lost.
void allocate_species_arrays(GasState& g) {
  const int32_t ns = g.SPECIES_COUNT;
  allocate_or_fail("ALLOCATE", "NUMBER OF SPECIES", [&] {
    g.STREAM_FRACTION.allocate({ns});
    g.SPECIES_DATA.allocate({4, ns});
    g.SPECIES_INT.allocate({2, ns});
  });
  if (g.MAX_VIB_MODES <= 0) {  // no vibration anywhere: the vibrational arrays are not allocated
    // Releasing also drops arrays left by a previous gas. Code that reads them must test
    // MAX_VIB_MODES first.
    g.VIB_MODES.release();
    g.VIB_TEMP.release();
    g.VIB_CONST.release();
    return;
  }
  const int32_t nm = g.MAX_VIB_MODES;
  allocate_or_fail("ALLOCATE", "VIBRATIONAL MODES", [&] {
    g.VIB_MODES.allocate({ns});
    g.VIB_TEMP.allocate({nm, ns});
    g.VIB_CONST.allocate({2, nm, ns});
  });
}

// Needs the reaction, table and species counts. With no tables, as in real nitrogen, the
// third-body array is simply empty.
void allocate_reaction_input(GasState& g) {
  allocate_or_fail("ALLOCATE", "REACTION INPUT", [&] {
    g.REACTION_INPUT.assign(static_cast<size_t>(g.REACTION_COUNT), ReactionInput{});
    g.THIRD_BODY_INPUT.allocate({g.THIRD_BODY_TABLE_COUNT, g.SPECIES_COUNT});
  });
}

void LOAD_GAS_MODEL(CaseLevel& s, int32_t option, TextWriter& summary) {
  // Refused before anything in the state changes.
  if (option < 1 || option > 7) throw FatalError("Gas option " + std::to_string(option) + " has not yet been set");
  const BuiltInModel& model = built_in_models()[static_cast<size_t>(option - 1)];
  GasState& g = s.gas;
  g.SPECIES_COUNT = static_cast<int32_t>(model.species.size());
  g.MAX_VIB_MODES = model.max_vib_modes;
  g.REACTION_COUNT = static_cast<int32_t>(model.reactions.size());
  g.THIRD_BODY_TABLE_COUNT = static_cast<int32_t>(model.third_body.size());
  allocate_species_arrays(g);
  for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L) {
    const ModelSpecies& sp = model.species[static_cast<size_t>(L - 1)];
    const SpeciesRecord& r = *sp.record;
    g.STREAM_FRACTION(L) = stream_share(s.opt, sp.share);
    g.SPECIES_DATA(SD_DIAMETER, L) = r.diameter;
    g.SPECIES_DATA(SD_TREF, L) = REFERENCE_TEMPERATURE;
    g.SPECIES_DATA(SD_OMEGA, L) = r.exponent;
    g.SPECIES_DATA(SD_MASS, L) = r.mass;
    g.SPECIES_INT(SI_ROTATIONAL_DOF, L) = r.rot_dof;
    g.SPECIES_INT(SI_ROTATION_NUMBER, L) = r.rot_relax;
    // Without vibration VIB_MODES has no storage, so it must not be written.
    if (g.MAX_VIB_MODES > 0) {
      g.VIB_MODES(L) = r.vib_modes;
      // Species without modes keep the zeros of the allocation. The records describe a single
      // mode, hence the fixed mode index 1.
      if (r.vib_modes > 0) {
        g.VIB_TEMP(1, L) = r.vib_temp;
        g.VIB_CONST(1, 1, L) = r.c1;
        g.VIB_CONST(2, 1, L) = r.c2;
      }
    }
  }
  if (g.REACTION_COUNT > 0) {
    allocate_reaction_input(g);
    g.REACTION_INPUT = model.reactions;
    for (int32_t t = 1; t <= g.THIRD_BODY_TABLE_COUNT; ++t)
      for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L)
        g.THIRD_BODY_INPUT(t, L) = model.third_body[static_cast<size_t>(t - 1)][static_cast<size_t>(L - 1)];
  }
  summary.put_text(model.line);
  summary.end_record();
}

void FINISH_GAS_MODEL(CaseLevel& s) {
  GasState& g = s.gas;
  const int32_t ns = g.SPECIES_COUNT;
  // Atoms never vibrate, whatever was loaded for them.
  if (g.MAX_VIB_MODES > 0)
    for (int32_t L = 1; L <= ns; ++L)
      if (g.SPECIES_INT(SI_ROTATIONAL_DOF, L) == 0) g.VIB_MODES(L) = 0;

  // At least 1, so that a gas without reactions, such as argon, still has arrays with a valid
  // first element.
  g.REACTION_DIM = std::max(1, g.REACTION_COUNT);
  g.THIRD_BODY_DIM = std::max(1, g.THIRD_BODY_TABLE_COUNT);
  const int32_t nr = g.REACTION_DIM;
  // Every array is allocated zeroed.
  allocate_or_fail("ALLOCATE", "SPACE FOR REACTIONS", [&] {
    // Row 6, the rate coefficient, stays zero here; the loop below fills rows 1 to 5.
    g.REACTION_DATA.allocate({6, nr});
    g.THIRD_BODY.allocate({g.THIRD_BODY_DIM, ns});
    g.REACTANTS.allocate({2, nr});
    g.PRODUCT_COUNT.allocate({2, nr});
    g.PRODUCTS.allocate({2, nr, 2});
    g.PAIR_REACTION_COUNT.allocate({ns, ns});
    // Sized for the extreme case in which all reactions belong to the same pair.
    g.PAIR_REACTIONS.allocate({nr, ns, ns});
  });

  if (g.REACTION_COUNT > 0) {
    for (int32_t t = 1; t <= g.THIRD_BODY_TABLE_COUNT; ++t)
      for (int32_t L = 1; L <= ns; ++L) g.THIRD_BODY(t, L) = g.THIRD_BODY_INPUT(t, L);
    for (int32_t r = 1; r <= g.REACTION_COUNT; ++r) {
      const ReactionInput& in = g.REACTION_INPUT[static_cast<size_t>(r - 1)];
      int32_t L = in.first, M = in.second;
      // The given order is kept here, because in a dissociation it is the first reactant that
      // breaks up.
      g.REACTANTS(1, r) = L;
      g.REACTANTS(2, r) = M;
      if (M < L) std::swap(L, M);
      // A pair is counted under both orders, but a like pair only once. In real air, reactions 3
      // (O2 + N2) and 7 (N2 + O2) share pair (1, 2): its count reaches 2 and its list holds 3,
      // then 7, whichever species comes first.
      g.PAIR_REACTION_COUNT(L, M) += 1;
      if (L != M) g.PAIR_REACTION_COUNT(M, L) += 1;
      const int32_t n = g.PAIR_REACTION_COUNT(L, M);
      g.PAIR_REACTIONS(n, M, L) = r;
      g.PAIR_REACTIONS(n, L, M) = r;
      if (in.kind == 0) {  // exchange
        g.PRODUCT_COUNT(1, r) = 1;
        g.PRODUCT_COUNT(2, r) = 1;
        g.PRODUCTS(1, r, 1) = in.p2;
        g.PRODUCTS(2, r, 1) = in.p3;
      } else if (in.kind > 0) {  // dissociation of the first reactant
        // Side 1 holds the two fragments and side 2 the unchanged partner: for reaction 1 of real
        // air, 3 and 3, then 4.
        g.PRODUCT_COUNT(1, r) = 2;
        g.PRODUCT_COUNT(2, r) = 1;
        g.PRODUCTS(1, r, 1) = in.kind;
        g.PRODUCTS(1, r, 2) = in.p2;
        g.PRODUCTS(2, r, 1) = in.p3;
      } else {  // recombination; the second product field holds the third body
        g.PRODUCT_COUNT(1, r) = 1;
        // Zero marks that side 2 holds no product. Its entry is the species code of the third body
        // when positive, or minus a table number when negative.
        g.PRODUCT_COUNT(2, r) = 0;
        g.PRODUCTS(1, r, 1) = in.p2;
        g.PRODUCTS(2, r, 1) = in.p3;
      }
      g.REACTION_DATA(RD_INTERNAL_DOF, r) = in.dof;
      g.REACTION_DATA(RD_ACTIVATION_ENERGY, r) = in.activation;
      g.REACTION_DATA(RD_PRE_EXPONENTIAL, r) = in.pre_exp;
      g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, r) = in.exponent;
      g.REACTION_DATA(RD_REACTION_ENERGY, r) = in.energy;
    }
  }
  // REACTION_COUNT keeps its value, so a second call without a new load would index an empty list.
  g.REACTION_INPUT.clear();
  g.REACTION_INPUT.shrink_to_fit();
  g.THIRD_BODY_INPUT.release();
}

}  // namespace kolv
