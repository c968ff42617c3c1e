#pragma once
// The property selectors (templates_selectors.cpp): the panels that choose what the
// flowfield and surface displays show, each a pair of the small layout's member and
// the large layouts'. Both members of a pair have the fields named here.
#include <cstdint>

#include "ui/toolkit/templates.h"

namespace kolv {

constexpr int32_t DLG_FLOW_SELECTOR_SMALL = 118, DLG_FLOW_SELECTOR_LARGE = 124;
constexpr int32_t DLG_SURFACE_SELECTOR_SMALL = 119, DLG_SURFACE_SELECTOR_LARGE = 127;

// Flow selector: the property group (ordinals 1 "x Coord." to 18 "% Species") starts at
// FLOW_FIRST_PROPERTY; the others named here are some of its buttons.
constexpr int32_t FLOW_FIRST_PROPERTY = 1043, FLOW_VIBRATIONAL_T = 1032, FLOW_PRESSURE = 1036;
constexpr int32_t FLOW_TEMPERATURE = 1033, FLOW_MACH_NUMBER = 1037, FLOW_DENSITY = 1035;
constexpr int32_t FLOW_SPECIES_SPIN = 1015, FLOW_COLOUR_MAP_SPIN = 1046;
constexpr int32_t FLOW_LINEAR = 1067;  // the scale pair: Linear, Log
// The streamline command and the hidden button its group returns to.
constexpr int32_t FLOW_CLEAR_STREAMLINES = 1070, FLOW_STREAMLINES_IDLE = 1071;

// Surface selector: the property group starts at SURFACE_NUMBER_FLUX; SURFACE_PRESSURE
// and SURFACE_ADIABATIC_T are two of its buttons.
constexpr int32_t SURFACE_NUMBER_FLUX = 1047, SURFACE_ADIABATIC_T = 1049, SURFACE_PRESSURE = 1050;
constexpr int32_t SURFACE_NUMBER_SPIN = 1057, SURFACE_NUMBER_LABEL = 1058, SURFACE_SPECIES_SPIN = 1046;
constexpr int32_t SURFACE_LINEAR = 1074;  // the scale pair: Linear, Log
constexpr int32_t SURFACE_HEAT_NET = 1072, SURFACE_HEAT_ALL = 1076;  // the heat-component pair

// The flow-property and surface-property selectors, both pairs.
void add_selector_templates(TemplateTable& table);

}  // namespace kolv
