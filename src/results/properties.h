#pragma once
// The flow and surface property tables of an output (VAR, VARS) from the sample sums,
// and the records of the result files taken from them, with their column names.
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

struct ResultsLevel;
struct GasState;
struct GeometryState;

// VARS of every surface element.
void make_surface_table(ResultsLevel& s);

// VAR of every active cell; written(c) becomes 1 for a cell the flowfield file holds
// (enough molecules sampled, or a cell without flow that shows the stream), else 0.
// Finds WORST_SEPARATION_RATIO anew among the cells written.
void make_flow_table(ResultsLevel& s, std::vector<int32_t>& written);

// The mean collision time of each active cell c of the flow table whose written(c) is 1,
// 0 for the others (element 0 unused): what the engine renews the cell time steps from.
std::vector<float> measured_collision_times(const ResultsLevel& s, const std::vector<int32_t>& written);

// VARS(., surface, j) of element `element` (the j-th of its surface) from the surface
// sample sums; area and distance along the surface as the geometry gives them.
void surface_element_properties(ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float area,
                                float distance);

// VAR(., c) of active cell c from its sample sums; volume and centroid as the geometry
// gives them (a volume of 0 or less marks a cell without flow, which gets the stream
// values). Returns the cell's flag: 1 when it is written to the flowfield file. Changes
// nothing but the cell's row.
int32_t cell_properties(ResultsLevel& s, int32_t c, float volume, float x, float y);

// The columns of the surface file for element `element`, the j-th of its surface, from
// VARS and the strike counts (9 + SPECIES_COUNT values).
void surface_record(const ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float* rec);
// The columns of the flowfield file for active cell c, from VAR (16 + SPECIES_COUNT values).
void flowfield_record(const ResultsLevel& s, int32_t c, float* rec);

// The names of those columns for nsp species: S, NF, PR, SSP, SSC, EI, ER, ET, TS,
// N1..Nn; X, Y, ND, D, U, V, P, TTR, TRT, TVB, TOV, MA, MC, MCT, MFP, SOF, F1..Fn.
std::vector<std::string> surface_column_names(int32_t nsp);
std::vector<std::string> flowfield_column_names(int32_t nsp);

// Where surface element e lies: the middle of its chord, its unit normal into the flow
// (out of the body) and its length.
struct ElementPlace {
  float x, y, nx, ny, length;
};
ElementPlace element_place(const GeometryState& g, int32_t e);

// The same columns under their long names with units for the ParaView and CSV files:
// "pressure [Pa]", "mach_number", ..., the species by name ("N2_strikes",
// "N2_percent [%]").
std::vector<std::string> surface_long_names(const GasState& g);
std::vector<std::string> flowfield_long_names(const GasState& g);

// The columns of those files, as surface_record and flowfield_record give them but with
// NaN for what is not defined: every property but the centroid of a cell without samples
// (and of c = 0, no cell), the mean collision time, mean free path and separation ratio
// of a cell without sampled collisions, the rotational temperature of a gas without
// rotation and the vibrational temperature of one without vibration. The surface
// temperature of an element without energy sampled for it is the wall's set temperature
// when it reflects diffusely at one, else NaN.
void surface_values(const ResultsLevel& s, int32_t surface, int32_t j, int32_t element, float* rec);
void flowfield_values(const ResultsLevel& s, int32_t c, float* rec);

}  // namespace kolv
