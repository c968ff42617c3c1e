#pragma once
// The dialogs of the data entry wizard (templates_wizard.cpp), and the names of the
// dialogs and of the fields the wizard reads or fills. Dialogs that show lengths,
// speeds, densities or temperatures come as twins, one for metric entry (_SI) and one
// for US engineering units (_US), with the same fields.
#include <cstdint>

#include "ui/toolkit/templates.h"

namespace kolv {

// The choice dialogs have their radio buttons in this order; a choice is the position of
// the button chosen.
constexpr int32_t CHOICE_FIRST = 1005, CHOICE_SECOND = 1006, CHOICE_THIRD = 1023;

constexpr int32_t DLG_MEMORY = 101;
constexpr int32_t MEMORY_MEGABYTES = 1002;

constexpr int32_t DLG_CREATE_OR_MODIFY = 102;
constexpr int32_t CREATE_NEW = CHOICE_FIRST, MODIFY_EXISTING = CHOICE_SECOND;

constexpr int32_t DLG_FLOW_TYPE = 103;
constexpr int32_t FLOW_TYPE_PLANE = CHOICE_FIRST, FLOW_TYPE_AXIAL = CHOICE_SECOND;

constexpr int32_t DLG_FLOW_SYMMETRY = 104;
constexpr int32_t SYMMETRY_NOT_ASSUMED = CHOICE_FIRST, SYMMETRY_ABOUT_Y0 = CHOICE_SECOND;

// The working section: four limits, or three when the flow is symmetric about y = 0.
constexpr int32_t DLG_SECTION_SI = 105, DLG_SECTION_US = 149;
constexpr int32_t DLG_SECTION_SYMMETRIC_SI = 106, DLG_SECTION_SYMMETRIC_US = 148;
constexpr int32_t SECTION_XMIN = 1007, SECTION_XMAX = 1008, SECTION_YMIN = 1009, SECTION_YMAX = 1010;
constexpr int32_t SECTION_SYMMETRIC_YMAX = 1009;

constexpr int32_t DLG_SURFACE_COUNT = 107;
constexpr int32_t SURFACE_COUNT_SPIN = 1015;

// A surface: its title, the number of segments and whether they are entered one by one
// or read from a polyline file.
constexpr int32_t DLG_SURFACE_DEFINITION = 108;
constexpr int32_t DEFINITION_TITLE = 1020, SEGMENT_COUNT_SPIN = 1015;
constexpr int32_t SEGMENTS_ONE_BY_ONE = 1005;  // the pair: one by one, from a polyline file

// Whether the points of a polyline keep their order.
constexpr int32_t DLG_POINT_ORDER = 163;
constexpr int32_t ORDER_RETAINED = CHOICE_FIRST;

// The points of a surface: its initial point, then for each segment its type and its
// final point (a line) or its final point and centre (an arc). The initial point, the
// final point and the arc's end are entered in POINT_X, POINT_Y.
constexpr int32_t DLG_INITIAL_POINT_SI = 109, DLG_INITIAL_POINT_US = 145;
constexpr int32_t DLG_SEGMENT_TYPE = 110;
constexpr int32_t DLG_FINAL_POINT_SI = 111, DLG_FINAL_POINT_US = 144;
constexpr int32_t DLG_ARC_SI = 112, DLG_ARC_US = 143;
constexpr int32_t POINT_X = 1007, POINT_Y = 1008;
constexpr int32_t INITIAL_POINT_TITLE = 1021;
constexpr int32_t SEGMENT_TYPE_TITLE = 1020;
constexpr int32_t SEGMENT_LINE = CHOICE_FIRST, SEGMENT_CLOCKWISE = CHOICE_SECOND, SEGMENT_ANTICLOCKWISE = CHOICE_THIRD;
constexpr int32_t FINAL_POINT_TITLE = 1021;
constexpr int32_t ARC_TITLE = 1020, ARC_SENSE = 1021, ARC_START = 1024;
constexpr int32_t ARC_CENTRE_X = 1009, ARC_CENTRE_Y = 1010;

// The wall condition of a surface: a set temperature, zero heat transfer or specular
// reflection (a group in that order), and the temperature.
constexpr int32_t DLG_SURFACE_PROPERTIES_SI = 113, DLG_SURFACE_PROPERTIES_US = 150;
constexpr int32_t PROPERTIES_TITLE = 1020;
constexpr int32_t WALL_SET_TEMPERATURE = 1005, WALL_ADIABATIC = 1006, WALL_SPECULAR = 1023;
constexpr int32_t WALL_TEMPERATURE = 1007;

// The stream, shown modeless: its "OK" is a radio button whose hidden partner is on
// while the user types; the estimates are filled as the values change.
constexpr int32_t DLG_STREAM_SI = 114, DLG_STREAM_US = 146;
constexpr int32_t STREAM_ENTRY_DENSITY = 1007, STREAM_ENTRY_TEMPERATURE = 1008;
constexpr int32_t STREAM_ENTRY_U = 1009, STREAM_ENTRY_V = 1010;
constexpr int32_t STREAM_OK = 1005, STREAM_TYPING = 1006;
constexpr int32_t STREAM_MEAN_FREE_PATH_ESTIMATE = 1078, STREAM_MACH_ESTIMATE = 1077;
constexpr int32_t STREAM_REYNOLDS_ESTIMATE = 1082;

constexpr int32_t DLG_DATA_COMPLETE = 115;
constexpr int32_t DATA_PROCEED = CHOICE_FIRST;  // the pair: proceed, review

// The wizard's dialogs, metric and US twins.
void add_wizard_templates(TemplateTable& table);

}  // namespace kolv
