#pragma once
// Gas model: species, vibration and reaction arrays, indexed by species code
// 1..SPECIES_COUNT (first index fastest, the element order of the restart files).
#include <cstdint>
#include <vector>

#include "core/array.h"

namespace kolv {

// One reaction as it is given (built-in table or the detailed gas block), kept only
// until FINISH_GAS_MODEL has built the working reaction arrays.
struct ReactionInput {
  int32_t first = 0, second = 0;  // reactant species codes
  int32_t kind = 0;   // >0 dissociation (first product), 0 exchange, -1 recombination
  int32_t p2 = 0, p3 = 0;  // further products (p3 < 0: minus the third-body table)
  float dof = 0;       // contributing internal degrees of freedom
  float activation = 0;  // J
  float pre_exp = 0;   // 1.E10 x pre-exponential parameter
  float exponent = 0;  // temperature exponent
  float energy = 0;    // J, negative when endothermic
};

// Rows of SPECIES_DATA and SPECIES_INT, per species.
constexpr int32_t SD_DIAMETER = 1, SD_TREF = 2, SD_OMEGA = 3, SD_MASS = 4;
constexpr int32_t SI_ROTATIONAL_DOF = 1, SI_ROTATION_NUMBER = 2;

// Rows of REACTION_DATA, per reaction.
constexpr int32_t RD_INTERNAL_DOF = 1;          // internal degrees of freedom that contribute
constexpr int32_t RD_ACTIVATION_ENERGY = 2;
constexpr int32_t RD_PRE_EXPONENTIAL = 3;       // times 1.E10
constexpr int32_t RD_TEMPERATURE_EXPONENT = 4;
constexpr int32_t RD_REACTION_ENERGY = 5;
constexpr int32_t RD_RATE_COEFFICIENT = 6;      // prepared at flow initialisation

struct GasState {
  int32_t GAS_OPTION = 0;  // 0 detailed data, 1..7 built-in model
  int32_t SPECIES_COUNT = 0;
  int32_t MAX_VIB_MODES = 0;
  int32_t REACTION_COUNT = 0;
  int32_t THIRD_BODY_TABLE_COUNT = 0;
  int32_t REACTION_DIM = 1;    // max(1, REACTION_COUNT)
  int32_t THIRD_BODY_DIM = 1;  // max(1, THIRD_BODY_TABLE_COUNT)

  Array1<float> STREAM_FRACTION;  // (species) number fraction in the stream
  Array2<float> SPECIES_DATA;     // (4, species): diameter, ref. temperature, viscosity exponent, mass
  Array2<int32_t> SPECIES_INT;    // (2, species): rotational DOF, rotational relaxation number
  Array1<int32_t> VIB_MODES;      // (species), only when MAX_VIB_MODES > 0
  Array2<float> VIB_TEMP;         // (mode, species) characteristic temperature
  Array3<float> VIB_CONST;        // (2, mode, species): C1, C2 (C2 <= 0: C1 is a constant Zv)

  // Reaction input, released by FINISH_GAS_MODEL.
  std::vector<ReactionInput> REACTION_INPUT;  // 1..REACTION_COUNT stored from index 0
  Array2<float> THIRD_BODY_INPUT;             // (table, species)

  // Working reaction arrays.
  Array2<float> REACTION_DATA;        // (6, REACTION_DIM)
  Array2<float> THIRD_BODY;           // (THIRD_BODY_DIM, species)
  Array2<int32_t> REACTANTS;          // (2, REACTION_DIM)
  Array2<int32_t> PRODUCT_COUNT;      // (2, REACTION_DIM)
  Array3<int32_t> PRODUCTS;           // (2, REACTION_DIM, 2)
  Array2<int32_t> PAIR_REACTION_COUNT;  // (species, species), symmetric
  Array3<int32_t> PAIR_REACTIONS;     // (REACTION_DIM, species, species), symmetric in the pair
};

}  // namespace kolv
