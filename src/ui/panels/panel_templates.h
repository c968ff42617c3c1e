#pragma once
// The in-run panels' templates, and the names of their dialogs and of the fields the
// program reads or fills: output files, progressive log and unit selector
// (templates_panels.cpp), the force panels (templates_force.cpp) and the point-query
// panels and dialogs (templates_query.cpp).
#include <cstdint>

#include "ui/toolkit/templates.h"

namespace kolv {

// ---- output files: the small layout's panel and the large layouts'.
constexpr int32_t DLG_OUTPUT_SMALL = 117, DLG_OUTPUT_LARGE = 128;
constexpr int32_t OUT_FILE_NUMBER = 1015;
constexpr int32_t OUT_FLOW_IMAGE = 1079, OUT_SURFACE_IMAGE = 1080, OUT_LOG = 1081, OUT_SCREEN_IMAGE = 1089;
constexpr int32_t OUT_BLACK = 1005;  // the background pair: Black, White
// The command "Output" and the hidden button its group returns to.
constexpr int32_t OUT_OUTPUT = 1023, OUT_IDLE = 1069;
constexpr int32_t OUT_TECPLOT_DISABLED = 1090, OUT_TECPLOT_ENABLED = 1091;  // large layouts

// ---- the progressive log.
constexpr int32_t DLG_PROGRESSIVE_LOG = 120;
constexpr int32_t LOG_FLOW_TIME = 1007, LOG_WORST_SEPARATION = 1008, LOG_SAMPLE_START_TIME = 1009;
constexpr int32_t LOG_MOLECULES = 1015, LOG_SAMPLE_START_COUNT = 1064, LOG_SAMPLES = 1063;
constexpr int32_t LOG_MOVES = 1059, LOG_COLLISIONS = 1060, LOG_SURFACE_HITS = 1061, LOG_ENTERED = 1055;
constexpr int32_t LOG_ROUNDOFF_REMOVALS = 1062;
// The reaction tally of the chosen reaction type and its words.
constexpr int32_t LOG_REACTIONS = 1053, LOG_REACTION_TYPE = 1054, LOG_TYPE_LABEL = 1056, LOG_REACTIONS_LABEL = 1065;
constexpr int32_t LOG_MESSAGE_LINE = 1020;

// ---- the unit selector of the large layouts.
constexpr int32_t DLG_UNIT_SELECTOR = 129;
constexpr int32_t UNITS_SI = 1005;  // the group: SI, US engineering, non-dimensional

// ---- the force panels: five families, each with an SI, a US and a non-dimensional member.
inline constexpr int32_t DLG_FORCE_SMALL_OPEN[3] = {121, 135, 134};
inline constexpr int32_t DLG_FORCE_SMALL_SYMMETRIC[3] = {157, 158, 156};
inline constexpr int32_t DLG_FORCE_LARGE_OPEN[3] = {123, 133, 132};
inline constexpr int32_t DLG_FORCE_LARGE_AXIAL[3] = {126, 131, 130};
inline constexpr int32_t DLG_FORCE_LARGE_SYMMETRIC[3] = {159, 160, 161};
constexpr int32_t FORCE_DRAG = 1007, FORCE_LIFT = 1008, FORCE_MOMENT = 1009;
constexpr int32_t FORCE_SURFACE_SPIN = 1015, FORCE_SURFACE_LABEL = 1017;
constexpr int32_t FORCE_REFERENCE = 1077;  // the non-dimensional members of the large layouts
constexpr int32_t FORCE_UNITS_SI = 1005;   // small layouts: the group SI, US engineering, non-dimensional
// The group Upper Half, Lower Half, Full Flow of the small and of the large layouts.
constexpr int32_t FORCE_UPPER_HALF_SMALL = 1069, FORCE_UPPER_HALF_LARGE = 1005;

// ---- the reference of the force coefficients: an area (axially symmetric flow) or a
// length (plane flow), in metric units or feet.
constexpr int32_t DLG_CHARACTERISTIC_AREA = 136, DLG_CHARACTERISTIC_LENGTH = 138;
constexpr int32_t REFERENCE_ENTRY = 1007, REFERENCE_METRIC = 1005;

// ---- the point query: modal dialogs in the small layout, panels in the large ones,
// by unit system (SI, US, non-dimensional).
inline constexpr int32_t DLG_QUERY_SMALL[3] = {122, 139, 140};
inline constexpr int32_t DLG_QUERY_LARGE[3] = {125, 141, 142};
// Position; velocity components (non-dimensional: speed ratio and flow angle).
constexpr int32_t QUERY_X = 1007, QUERY_Y = 1008, QUERY_U = 1009, QUERY_V = 1010;
constexpr int32_t QUERY_MACH = 1077, QUERY_PRESSURE = 1078, QUERY_NUMBER_DENSITY = 1082, QUERY_DENSITY = 1083;
constexpr int32_t QUERY_T_TRANSLATIONAL = 1084, QUERY_T_ROTATIONAL = 1085, QUERY_T_OVERALL = 1088;
constexpr int32_t QUERY_T_VIBRATIONAL = 1087, QUERY_T_VIBRATIONAL_LABEL = 1026;
// The large layouts' panels only.
constexpr int32_t QUERY_SPECIES_SPIN = 1015, QUERY_SPECIES_PERCENT = 1086, QUERY_SEPARATION_RATIO = 1095;
// The pair "Above x,y after on-screen edit", "Click L.B. on flow display".
constexpr int32_t QUERY_TYPED_POINT = 1005, QUERY_CLICKED_POINT = 1006;

// The output-file panels, the progressive log and the unit selector.
void add_panel_templates(TemplateTable& table);
// The force panels of the five layouts in three unit systems, and the reference dialogs.
void add_force_templates(TemplateTable& table);
// The point-query panels and dialogs.
void add_query_templates(TemplateTable& table);

}  // namespace kolv
