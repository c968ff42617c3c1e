// The built-in gas models and the working reaction arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run/state.h"
#include "case/gas_models.h"
#include "core/textio.h"

namespace kolv {
namespace {

// Loads and finishes a built-in model; returns the summary text.
std::string load(State& s, int option) {
  // The order matters: FINISH_GAS_MODEL works on the arrays that LOAD_GAS_MODEL has filled.
  // Options that the model takes from the state, such as the stream percentages, must be set
  // before this helper is called.
  TextWriter summary;
  LOAD_GAS_MODEL(s, option, summary);
  FINISH_GAS_MODEL(s);
  return summary.text();
}

// The sizes expected for one gas option. The summary is compared whole, so `line` includes the
// line end.
struct ModelSizes {
  int option;
  int species, modes, reactions, tables;
  const char* line;
};

TEST(GasModels, SizesAndSummaryLineOfEveryModel) {
  const ModelSizes table[] = {
      {1, 2, 0, 0, 0, "The gas is ideal air\n"},
      {2, 1, 0, 0, 0, "The gas is argon\n"},
      {3, 1, 0, 0, 0, "The gas is a hard sphere gas\n"},
      {4, 5, 1, 23, 4, "The gas is real air\n"},
      {5, 2, 1, 4, 0, "The gas is real nitrogen\n"},
      {6, 3, 1, 0, 0, "The gas is air with atomic oxygen and vibration\n"},
      {7, 3, 1, 0, 0, "The gas is air with atomic oxygen\n"},
  };
  for (const ModelSizes& m : table) {
    SCOPED_TRACE(m.option);
    // A fresh state for each model keeps the arrays of the one before from hiding a missing
    // allocation.
    State s;
    EXPECT_EQ(load(s, m.option), m.line);
    EXPECT_EQ(s.gas.SPECIES_COUNT, m.species);
    EXPECT_EQ(s.gas.MAX_VIB_MODES, m.modes);
    EXPECT_EQ(s.gas.REACTION_COUNT, m.reactions);
    EXPECT_EQ(s.gas.THIRD_BODY_TABLE_COUNT, m.tables);
    // The dimension is at least 1 even without reactions, so arrays sized by it have an element to
    // index. Loops over reactions must therefore use REACTION_COUNT and not the dimension.
    EXPECT_EQ(s.gas.REACTION_DIM, m.reactions > 0 ? m.reactions : 1);
    // Each ordered pair of species has room for every reaction: 23 * 5 * 5 = 575 entries for real
    // air, and 1 * 2 * 2 = 4 for ideal air.
    EXPECT_EQ(s.gas.PAIR_REACTIONS.size(), static_cast<size_t>(s.gas.REACTION_DIM * m.species * m.species));
    for (int L = 1; L <= m.species; ++L) EXPECT_EQ(s.gas.SPECIES_DATA(SD_TREF, L), 273.0f);
    // VIB_MODES has no elements in a model without vibration, so code must test MAX_VIB_MODES
    // before it indexes the array.
    EXPECT_EQ(s.gas.VIB_MODES.empty(), m.modes == 0);
  }
}

TEST(GasModels, OneSpeciesGasesHaveNoInternalEnergyAndOneElementReactionArrays) {
  for (int option : {2, 3}) {
    State s;
    load(s, option);
    EXPECT_EQ(s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, 1), 0);
    EXPECT_EQ(s.gas.STREAM_FRACTION(1), 1.0f);
    // Six values per reaction times a dimension of 1, although the gas has no reactions.
    EXPECT_EQ(s.gas.REACTION_DATA.size(), 6u);
    EXPECT_EQ(s.gas.PAIR_REACTION_COUNT(1, 1), 0);
  }
  State argon;
  load(argon, 2);
  // The tabulated values are stored unchanged, so exact comparison holds. The f suffix is needed:
  // a double literal would differ from the stored single precision value.
  EXPECT_EQ(argon.gas.SPECIES_DATA(SD_MASS, 1), 6.63E-26f);
  EXPECT_EQ(argon.gas.SPECIES_DATA(SD_OMEGA, 1), 0.81f);
  State hs;
  load(hs, 3);
  // With an exponent of 0.5 the variable hard sphere model has a diameter that doesn't depend on
  // the relative speed, which is the plain hard sphere.
  EXPECT_EQ(hs.gas.SPECIES_DATA(SD_OMEGA, 1), 0.5f);
  EXPECT_EQ(hs.gas.SPECIES_DATA(SD_DIAMETER, 1), 4.0E-10f);
}

TEST(GasModels, RealAirEntriesAsTabulated) {
  State s;
  load(s, 4);
  const GasState& g = s.gas;
  // Stream fractions from the standard options: O2 20 %, N2 80 %.
  const float fractions[5] = {0.2f, 0.8f, 0.0f, 0.0f, 0.0f};
  // The fractions are worked out from percentages, so this comparison allows for rounding, unlike
  // the exact ones on tabulated values.
  for (int L = 1; L <= 5; ++L) EXPECT_FLOAT_EQ(g.STREAM_FRACTION(L), fractions[L - 1]) << L;
  // Species records.
  EXPECT_EQ(g.SPECIES_DATA(SD_DIAMETER, 5), 4.2E-10f);   // NO diameter
  EXPECT_EQ(g.SPECIES_DATA(SD_OMEGA, 2), 0.74f);      // N2 exponent
  EXPECT_EQ(g.SPECIES_DATA(SD_MASS, 3), 2.656E-26f); // O mass
  EXPECT_EQ(g.SPECIES_DATA(SD_MASS, 4), 2.325E-26f); // N mass
  EXPECT_EQ(g.SPECIES_INT(SI_ROTATIONAL_DOF, 5), 2);
  EXPECT_EQ(g.SPECIES_INT(SI_ROTATION_NUMBER, 1), 5);
  EXPECT_EQ(g.SPECIES_INT(SI_ROTATIONAL_DOF, 3), 0);
  // Vibration: O2, N2, NO vibrate; the atoms have no mode after the finishing steps.
  const int modes[5] = {1, 1, 0, 0, 1};
  // The two zeros belong to O and N, which have no rotational degrees of freedom; FINISH_GAS_MODEL
  // goes by that.
  for (int L = 1; L <= 5; ++L) EXPECT_EQ(g.VIB_MODES(L), modes[L - 1]) << L;
  EXPECT_EQ(g.VIB_TEMP(1, 1), 2256.0f);
  EXPECT_EQ(g.VIB_TEMP(1, 2), 3371.0f);
  EXPECT_EQ(g.VIB_CONST(1, 1, 1), 56.5f);
  EXPECT_EQ(g.VIB_CONST(2, 1, 2), 220.0f);
  EXPECT_EQ(g.VIB_CONST(1, 1, 5), 50.0f);
  // A second constant of -1 marks a vibrational collision number that doesn't depend on
  // temperature. NO then uses its first constant, 50, as it stands.
  EXPECT_EQ(g.VIB_CONST(2, 1, 5), -1.0f);
  // Reaction 10: N2 + N dissociation, the large pre-exponential factor.
  EXPECT_EQ(g.REACTANTS(1, 10), 2);
  EXPECT_EQ(g.REACTANTS(2, 10), 4);
  EXPECT_EQ(g.REACTION_DATA(RD_PRE_EXPONENTIAL, 10), 690.0f);
  EXPECT_EQ(g.REACTION_DATA(RD_TEMPERATURE_EXPONENT, 10), -1.5f);
  EXPECT_EQ(g.REACTION_DATA(RD_RATE_COEFFICIENT, 10), 0.0f);
  // Dissociation O2 + N -> O + O + N.
  EXPECT_EQ(g.PRODUCT_COUNT(1, 1), 2);
  // The first index of PRODUCTS and PRODUCT_COUNT is the side of the reaction. Side 1 holds what
  // the split molecule becomes, here two O atoms, and side 2 holds the partner that survives, here
  // N.
  EXPECT_EQ(g.PRODUCT_COUNT(2, 1), 1);
  EXPECT_EQ(g.PRODUCTS(1, 1, 1), 3);
  EXPECT_EQ(g.PRODUCTS(1, 1, 2), 3);
  EXPECT_EQ(g.PRODUCTS(2, 1, 1), 4);
  EXPECT_EQ(g.REACTION_DATA(RD_INTERNAL_DOF, 3), 1.5f);
  // Exchange NO + O -> O2 + N.
  EXPECT_EQ(g.PRODUCT_COUNT(1, 16), 1);
  // An exchange leaves one product on each side: NO turns into O2 (species 1) and O turns into N
  // (species 4).
  EXPECT_EQ(g.PRODUCT_COUNT(2, 16), 1);
  EXPECT_EQ(g.PRODUCTS(1, 16, 1), 1);
  EXPECT_EQ(g.PRODUCTS(2, 16, 1), 4);
  EXPECT_EQ(g.REACTION_DATA(RD_PRE_EXPONENTIAL, 16), 5.279E-11f);
  EXPECT_EQ(g.REACTION_DATA(RD_REACTION_ENERGY, 18), 2.719E-19f);
  EXPECT_EQ(g.REACTION_DATA(RD_ACTIVATION_ENERGY, 18), 4.968E-20f);
  // Recombination N + O -> NO with third-body table 4.
  EXPECT_EQ(g.PRODUCT_COUNT(1, 23), 1);
  // No second particle is left after a recombination. The PRODUCTS entry of side 2 is free to name
  // the third body instead, so it must not be read as a product when the count is 0.
  EXPECT_EQ(g.PRODUCT_COUNT(2, 23), 0);
  EXPECT_EQ(g.PRODUCTS(1, 23, 1), 5);
  // The sign tells two meanings apart: a negative entry is the number of a third-body table, while
  // a positive one, as in real nitrogen, is the species of the third body itself.
  EXPECT_EQ(g.PRODUCTS(2, 23, 1), -4);
  EXPECT_EQ(g.REACTION_DATA(RD_PRE_EXPONENTIAL, 22), 6.3962E-30f);
  // A positive reaction energy is energy released: this is the amount in joules set free when two
  // N atoms form N2.
  EXPECT_EQ(g.REACTION_DATA(RD_REACTION_ENERGY, 22), 1.5637E-18f);
  // Third-body tables.
  EXPECT_EQ(g.THIRD_BODY(1, 3), 25.0f);
  // The first index is the table and the second the species acting as third body.
  EXPECT_EQ(g.THIRD_BODY(2, 2), 2.5f);
  EXPECT_EQ(g.THIRD_BODY(3, 4), 1.0f);
  EXPECT_EQ(g.THIRD_BODY(4, 5), 20.0f);
  EXPECT_EQ(g.THIRD_BODY(2, 4), 0.0f);
  EXPECT_TRUE(g.REACTION_INPUT.empty());
}

TEST(GasModels, RealAirPairTable) {
  State s;
  load(s, 4);
  const GasState& g = s.gas;
  struct Pair { int a, b, count; };
  // O2=1, N2=2, O=3, N=4, NO=5.
  const Pair pairs[] = {{1, 4, 2}, {2, 3, 2}, {5, 3, 2}, {5, 4, 2}, {3, 3, 1}, {4, 4, 2}, {4, 3, 1}};
  for (const Pair& p : pairs) {
    // Both orders of the pair are checked because a collision may present its two species either
    // way round.
    EXPECT_EQ(g.PAIR_REACTION_COUNT(p.a, p.b), p.count) << p.a << "," << p.b;
    EXPECT_EQ(g.PAIR_REACTION_COUNT(p.b, p.a), p.count) << p.b << "," << p.a;
  }
  // Every reaction is counted once per unordered pair.
  int total = 0;
  // Starting b at a visits each unordered pair once. A loop over the full square would count the
  // reactions of unlike species twice.
  for (int a = 1; a <= 5; ++a)
    for (int b = a; b <= 5; ++b) total += g.PAIR_REACTION_COUNT(a, b);
  EXPECT_EQ(total, 23);
  // Listing order within a pair, at both positions.
  EXPECT_EQ(g.PAIR_REACTIONS(1, 1, 4), 1);
  // Reactions of a pair are listed by rising number: O2 + N has reaction 1, the dissociation,
  // before 18, the exchange.
  EXPECT_EQ(g.PAIR_REACTIONS(2, 1, 4), 18);
  EXPECT_EQ(g.PAIR_REACTIONS(1, 4, 1), 1);
  EXPECT_EQ(g.PAIR_REACTIONS(2, 4, 1), 18);
  EXPECT_EQ(g.PAIR_REACTIONS(1, 4, 4), 21);
  EXPECT_EQ(g.PAIR_REACTIONS(2, 4, 4), 22);
  // Entries past PAIR_REACTION_COUNT stay 0, which is no valid reaction number, so a search
  // through the list must stop at the count.
  EXPECT_EQ(g.PAIR_REACTIONS(3, 4, 4), 0);
}

TEST(GasModels, RealNitrogenNamesItsThirdBodiesDirectly) {
  State s;
  load(s, 5);
  const GasState& g = s.gas;
  EXPECT_EQ(g.STREAM_FRACTION(1), 1.0f);
  EXPECT_EQ(g.STREAM_FRACTION(2), 0.0f);
  EXPECT_EQ(g.VIB_MODES(1), 1);
  EXPECT_EQ(g.VIB_MODES(2), 0);
  // Reactions 3 and 4 both recombine N + N; they differ in the third body, N2 (species 1) or N
  // (species 2). No third-body tables are needed, so the entries are positive.
  EXPECT_EQ(g.PRODUCTS(2, 3, 1), 1);
  EXPECT_EQ(g.PRODUCTS(2, 4, 1), 2);
  EXPECT_EQ(g.PRODUCTS(1, 1, 1), 2);  // N2 + N2 -> N + N + N2
  EXPECT_EQ(g.PRODUCTS(1, 1, 2), 2);
  // Two recombinations for N + N and one dissociation for N2 + N leave one of the four reactions
  // for N2 + N2.
  EXPECT_EQ(g.PAIR_REACTION_COUNT(2, 2), 2);
  EXPECT_EQ(g.PAIR_REACTION_COUNT(1, 2), 1);
}

TEST(GasModels, OptionsSixAndSevenLoadTheSameArraysAndTakeThePercentages) {
  State a, b;
  a.opt.OXYGEN_PERCENT = b.opt.OXYGEN_PERCENT = 19.0f;
  a.opt.NITROGEN_PERCENT = b.opt.NITROGEN_PERCENT = 78.0f;
  a.opt.ATOMIC_OXYGEN_PERCENT = b.opt.ATOMIC_OXYGEN_PERCENT = 3.0f;
  // The two calls also fill the states compared below. The summary lines must differ, since they
  // are what tells the models apart here.
  EXPECT_NE(load(a, 6), load(b, 7));
  auto same = [](const auto& x, const auto& y) {
    // The sizes are compared first, because std::equal reads as many elements of y as x has.
    return x.size() == y.size() && std::equal(x.data(), x.data() + x.size(), y.data());
  };
  EXPECT_TRUE(same(a.gas.STREAM_FRACTION, b.gas.STREAM_FRACTION));
  EXPECT_TRUE(same(a.gas.SPECIES_DATA, b.gas.SPECIES_DATA));
  EXPECT_TRUE(same(a.gas.SPECIES_INT, b.gas.SPECIES_INT));
  EXPECT_TRUE(same(a.gas.VIB_MODES, b.gas.VIB_MODES));
  EXPECT_TRUE(same(a.gas.VIB_TEMP, b.gas.VIB_TEMP));
  EXPECT_TRUE(same(a.gas.VIB_CONST, b.gas.VIB_CONST));
  EXPECT_FLOAT_EQ(a.gas.STREAM_FRACTION(1), 0.19f);
  EXPECT_FLOAT_EQ(a.gas.STREAM_FRACTION(2), 0.78f);
  EXPECT_FLOAT_EQ(a.gas.STREAM_FRACTION(3), 0.03f);
  EXPECT_EQ(a.gas.VIB_MODES(3), 0);
}

TEST(GasModels, IdealAirIgnoresAtomicOxygenAndHasNoVibration) {
  State s;
  // Ideal air has two species and so no place for atomic oxygen; the setting must not add a third.
  s.opt.ATOMIC_OXYGEN_PERCENT = 5.0f;
  load(s, 1);
  EXPECT_EQ(s.gas.SPECIES_COUNT, 2);
  EXPECT_TRUE(s.gas.VIB_TEMP.empty());
  EXPECT_EQ(s.gas.SPECIES_DATA(SD_DIAMETER, 1), 4.07E-10f);
  EXPECT_EQ(s.gas.SPECIES_DATA(SD_MASS, 2), 4.65E-26f);
}

TEST(GasModels, AtomsLoseTheirVibrationalModes) {
  State s;
  GasState& g = s.gas;
  g.SPECIES_COUNT = 2;
  g.MAX_VIB_MODES = 1;
  // Both counts must be set before this call, which sizes the species arrays by them.
  allocate_species_arrays(g);
  g.SPECIES_INT(SI_ROTATIONAL_DOF, 1) = 2;
  g.VIB_MODES(1) = 1;
  g.SPECIES_INT(SI_ROTATIONAL_DOF, 2) = 0;
  // An atom is given a mode on purpose, so that the finishing step has something to clear. Species
  // 1 differs in its rotational degrees of freedom and keeps its mode.
  g.VIB_MODES(2) = 1;
  FINISH_GAS_MODEL(s);
  EXPECT_EQ(g.VIB_MODES(1), 1);
  EXPECT_EQ(g.VIB_MODES(2), 0);
}

TEST(GasModels, UnknownOptionEndsTheRun) {
  // Values just outside the valid range of 1 to 7 on both sides, and one further on.
  for (int option : {-1, 8, 9}) {
    State s;
    TextWriter summary;
    try {
      LOAD_GAS_MODEL(s, option, summary);
      FAIL() << "option " << option << " accepted";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Gas option " + std::to_string(option) + " has not yet been set");
    }
  }
}

}  // namespace
}  // namespace kolv

namespace kolv {
namespace {

// The line that states the gas in force: model, stream composition by species name and
// where the composition comes from.
struct GasLine {
  int option;
  float o2, n2, o;
  bool from_file;
  const char* line;
};

TEST(GasModels, TheGasInForceNamesModelCompositionAndSource) {
  const GasLine table[] = {
      {6, 20, 80, 0, true,
       "The gas in force: air with atomic oxygen and vibration (gas option 6); in the stream O2 20 %, N2 80 %, "
       "O 0 %, from the percentages of KOLV.CFG"},
      {6, 0, 100, 0, true,
       "The gas in force: air with atomic oxygen and vibration (gas option 6); in the stream O2 0 %, N2 100 %, "
       "O 0 %, from the percentages of KOLV.CFG"},
      {1, 20, 80, 0, false,
       "The gas in force: ideal air (gas option 1); in the stream O2 20 %, N2 80 %, from the standard percentages "
       "(no readable KOLV.CFG)"},
      {5, 20, 80, 0, true,
       "The gas in force: real nitrogen (gas option 5); in the stream N2 100 %, N 0 %, as the gas model fixes it"},
      {4, 21, 78, 1, true,
       "The gas in force: real air (gas option 4); in the stream O2 21 %, N2 78 %, O 1 %, N 0 %, NO 0 %, from the "
       "percentages of KOLV.CFG"},
  };
  for (const GasLine& c : table) {
    State s;
    // The percentages go in before the load, which turns them into stream fractions. Real nitrogen
    // ignores them: with 20 and 80 set, its line still says N2 100 %.
    s.opt.OXYGEN_PERCENT = c.o2;
    s.opt.NITROGEN_PERCENT = c.n2;
    s.opt.ATOMIC_OXYGEN_PERCENT = c.o;
    s.opt.FROM_FILE = c.from_file;
    // `gas_in_force` receives nothing but the state, so the option is stored there as well as
    // passed to the load.
    s.gas.GAS_OPTION = c.option;
    load(s, c.option);
    EXPECT_EQ(gas_in_force(s), c.line) << "option " << c.option;
  }
}

TEST(GasModels, SpeciesOfADetailedGasAreNamedByTheirData) {
  State s;
  s.gas.SPECIES_COUNT = 2;
  allocate_species_arrays(s.gas);
  s.gas.SPECIES_DATA(SD_MASS, 1) = 6.63E-26f;  // argon's mass, no rotation
  s.gas.SPECIES_DATA(SD_MASS, 2) = 4.65E-26f;  // nitrogen's mass without rotation: not N2
  EXPECT_EQ(species_name(s.gas, 1), "Ar");
  // Mass alone doesn't settle a name. A species that matches no known pair of mass and rotational
  // degrees of freedom is named by its number.
  EXPECT_EQ(species_name(s.gas, 2), "species2");
  s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, 2) = 2;
  // The name follows the current data, so it changes as soon as rotation is added.
  EXPECT_EQ(species_name(s.gas, 2), "N2");
}

}  // namespace
}  // namespace kolv
