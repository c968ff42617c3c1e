#pragma once
// The gas of a case: the seven built-in models, the allocation of the species arrays
// and the working reaction arrays built once the gas data are complete.
#include <cstdint>
#include <new>
#include <string>

#include "core/errors.h"
#include "case/case_state.h"

namespace kolv {

class TextWriter;

// A species of the built-in models. The vibrational data are used only by the models
// that have vibration.
struct SpeciesRecord {
  float diameter;  // m
  float exponent;  // viscosity-temperature power law
  float mass;      // kg
  int32_t rot_dof, rot_relax;
  int32_t vib_modes;
  float vib_temp, c1, c2;  // K; relaxation constants (c2 <= 0: c1 is a constant Zv)
  const char* name;        // chemical symbol, as the result files name the species
};

// The species of the options' stream composition: 0 O2, 1 N2, 2 atomic O.
const SpeciesRecord& stream_species(int32_t k);

// The name of species L: that of the built-in species with its molecular mass and
// rotational degrees of freedom (O2, N2, O, N, NO, Ar, hard_sphere), else "species<L>".
// Taken from the species data, not the gas option, so that a continued run (whose
// restart files hold the data but not the option) names its species alike.
std::string species_name(const GasState& g, int32_t L);

// One line that states the gas in force: the model (or the detailed gas of option 0),
// the stream composition by species in per cent, and where that composition comes
// from (KOLV.CFG, the standard percentages, the gas model, VESKD.DAT).
std::string gas_in_force(const CaseLevel& s);

// The same line for a continued run: the restart files hold the species and the stream
// composition (not the gas option), and those are what the run goes on with.
std::string gas_of_restart(const GasState& g);

// Runs an allocation; when memory runs out the run ends with
// "PROGRAM COULD NOT <verb> <container>".
template <class F>
void allocate_or_fail(const char* verb, const char* container, F&& allocation) {
  try {
    allocation();
  } catch (const std::bad_alloc&) {
    fail_allocation(verb, container);
  }
}

// Allocates the species arrays for s.gas.SPECIES_COUNT species, and the vibrational
// arrays when s.gas.MAX_VIB_MODES > 0, all zeroed.
void allocate_species_arrays(GasState& g);
// Allocates the reaction input for s.gas.REACTION_COUNT reactions and the third-body
// input for s.gas.THIRD_BODY_TABLE_COUNT tables.
void allocate_reaction_input(GasState& g);

// Loads built-in gas model `option` (1..7): sizes, species records, stream fractions from
// the option percentages, reactions and third-body tables; writes the model's line to
// the data summary. Any other option ends the run with "Gas option N has not yet been set".
void LOAD_GAS_MODEL(CaseLevel& s, int32_t option, TextWriter& summary);

// Applies the atom rule (no vibration without rotation) and builds the working reaction
// arrays; releases the reaction input.
void FINISH_GAS_MODEL(CaseLevel& s);

}  // namespace kolv
