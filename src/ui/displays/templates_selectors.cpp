// The property selectors: the panels that choose what the flowfield and surface
// displays show, each a pair (the small layout's member first, then the large
// layouts'). Panels have no caption; positions and sizes are dialog units. Radio
// buttons of width 0 or 1 are hidden: 1071 shares a group with the one-button command
// "Clear Streamlines" and switches it off again once the program has carried it out;
// 1043 takes the flow-property group's first position.
#include "ui/displays/selector_templates.h"

namespace kolv {

namespace {

using K = ControlKind;
using namespace colour;

// The first group gives the flow-property ordinals 1 to 18 ("% Species" and its spin
// last), the second the scale, the third the streamline command and its hidden button.
const std::vector<PairRow> FLOW_ROWS = {
    {1043, K::Radio, true, {"x Coord.", "x Coord."}, {{0, 0, 1, 11}, {0, 0, 1, 11}}},
    {1044, K::Radio, false, {"m.c.time", "m.c.time"}, {{150, 12, 29, 11}, {166, 12, 33, 12}}},
    {1045, K::Radio, false, {"Speed", "Speed"}, {{0, 23, 29, 11}, {0, 24, 32, 12}}},
    {1027, K::Radio, false, {"x Comp.", "x Comp."}, {{0, 34, 29, 11}, {0, 36, 33, 12}}},
    {1028, K::Radio, false, {"y Comp.", "y Comp."}, {{30, 34, 29, 11}, {33, 36, 33, 12}}},
    {1029, K::Radio, false, {"Angle", "Angle"}, {{30, 23, 29, 11}, {33, 24, 33, 12}}},
    {1030, K::Radio, false, {"Translational Tmp", "Translational Tmp"}, {{60, 23, 60, 11}, {67, 24, 66, 12}}},
    {1031, K::Radio, false, {"Rot. T.", "Rot. T."}, {{60, 34, 29, 11}, {67, 36, 33, 12}}},
    {1032, K::Radio, false, {"Vib. T.", "Vib. T."}, {{90, 34, 29, 11}, {100, 36, 33, 12}}},
    {1033, K::Radio, false, {"Temperature", "Temperature"}, {{60, 45, 59, 11}, {67, 48, 66, 12}}},
    {1034, K::Radio, false, {"N Dens", "N Dens"}, {{0, 11, 29, 11}, {0, 12, 33, 12}}},
    {1035, K::Radio, false, {"Density", "Density"}, {{30, 11, 29, 11}, {33, 12, 33, 12}}},
    {1036, K::Radio, false, {"\"Pressure\" nkT", "\"Pressure\" nkT"}, {{60, 12, 60, 11}, {67, 12, 66, 12}}},
    {1037, K::Radio, false, {"Mach Number", "Mach Number"}, {{0, 45, 59, 11}, {0, 48, 66, 12}}},
    {1038, K::Radio, false, {"Molecules/Cell", "Molecules/Cell"}, {{120, 34, 59, 11}, {134, 36, 65, 12}}},
    {1039, K::Radio, false, {"m.f.path", "m.f.path"}, {{120, 12, 29, 11}, {134, 12, 32, 12}}},
    {1040, K::Radio, false, {"Coll. Sep. / m.f.p.", "Coll. Sep. / m.f.p."}, {{120, 23, 59, 11}, {134, 24, 65, 12}}},
    {1041, K::Radio, false, {"% Species", "% Species"}, {{60, 56, 36, 11}, {67, 60, 36, 12}}},
    {1015, K::IntSpin, false, {"1", "1"}, {{96, 55, 24, 12}, {105, 60, 29, 12}}},
    {1067, K::Radio, true, {"Linear", "Linear"}, {{121, 56, 29, 11}, {134, 60, 33, 12}}},
    {1068, K::Radio, false, {"Log", "Log"}, {{150, 56, 29, 11}, {168, 60, 32, 12}}},
    {1042, K::Radio, false, {"Color Map", "Color Map"}, {{120, 45, 36, 11}, {134, 48, 39, 12}}},
    {1046, K::IntSpin, false, {"1", "1"}, {{156, 45, 24, 12}, {174, 48, 27, 12}}},
    {1070, K::Radio, true, {"Clear Streamlines", "Clear Streamlines"}, {{0, 56, 59, 11}, {0, 60, 66, 12}}},
    {1071, K::Radio, false, {"", ""}, {{57, 56, 0, 11}, {62, 60, 0, 11}}},
    {1011, K::CentredText, true, {"Select the Property for the Flow Display", "Select the Property for the Flow Display"},
     {{1, 1, 178, 10}, {0, 1, 199, 10}}},
};

// The first group gives 1 "Number Flux" to 6 "% Species" and, past the two spins and
// the label, 12 "Sample Size"; then the scale pair and the heat-component pair.
const std::vector<PairRow> SURFACE_ROWS = {
    {1047, K::Radio, true, {"Number Flux", "Number Flux"}, {{52, 12, 51, 11}, {60, 12, 55, 12}}},
    {1050, K::Radio, false, {"Pressure", "Pressure"}, {{163, 12, 42, 11}, {60, 24, 55, 12}}},
    {1051, K::Radio, false, {"Shear Stress", "Shear Stress"}, {{104, 12, 58, 11}, {0, 24, 60, 12}}},
    {1048, K::Radio, false, {"Heat Transfer", "Heat Transfer"}, {{52, 23, 51, 11}, {60, 36, 55, 12}}},
    {1049, K::Radio, false, {"Adiabatic T.", "Adiabatic Temp."}, {{163, 23, 42, 11}, {0, 60, 60, 12}}},
    {1052, K::Radio, false, {"% Species", "% Species"}, {{104, 23, 36, 11}, {0, 48, 35, 12}}},
    {1057, K::IntSpin, false, {"1", "1"}, {{26, 12, 26, 12}, {33, 12, 27, 12}}},
    {1058, K::Text, false, {"Surface", "Surface #"}, {{0, 12, 26, 11}, {0, 13, 33, 11}}},
    {1046, K::IntSpin, false, {"1", "1"}, {{138, 22, 25, 12}, {35, 48, 25, 12}}},
    {1073, K::Radio, false, {"Sample Size", "Sample Size"}, {{205, 12, 55, 11}, {60, 48, 55, 12}}},
    {1074, K::Radio, true, {"Linear", "Linear"}, {{205, 23, 27, 11}, {61, 60, 27, 12}}},
    {1075, K::Radio, false, {"Log", "Log"}, {{232, 23, 28, 11}, {88, 60, 27, 12}}},
    {1072, K::Radio, true, {"Net", "Net"}, {{0, 23, 17, 11}, {0, 36, 20, 12}}},
    {1076, K::Radio, false, {"All Comps", "All Comps."}, {{17, 23, 35, 11}, {21, 36, 40, 12}}},
    {1013, K::CentredText, true, {"Select the Property for the Surface Distribution", nullptr}, {{1, 1, 258, 10}, {}}},
    {1012, K::CentredText, true, {nullptr, "Select Surface Distribution Property"}, {{}, {1, 1, 114, 10}}},
};

void add_flow_selectors(TemplateTable& t) {
  DialogTemplate small = pair_member(DLG_FLOW_SELECTOR_SMALL, 180, 67, 0, FLOW_ROWS);
  DialogTemplate large = pair_member(DLG_FLOW_SELECTOR_LARGE, 200, 72, 1, FLOW_ROWS);
  for (DialogTemplate* d : {&small, &large}) {
    paint(*d, {1011}, YELLOW);
    set_range(*d, 1015, 0, 1000);
    set_range(*d, 1046, 0, 1000);
    add_template(t, std::move(*d));
  }
}

void add_surface_selectors(TemplateTable& t) {
  DialogTemplate small = pair_member(DLG_SURFACE_SELECTOR_SMALL, 260, 34, 0, SURFACE_ROWS);
  paint(small, {1013}, YELLOW);
  DialogTemplate large = pair_member(DLG_SURFACE_SELECTOR_LARGE, 116, 72, 1, SURFACE_ROWS);
  paint(large, {1012}, YELLOW);
  for (DialogTemplate* d : {&small, &large}) {
    set_range(*d, 1057, 1, 1000);
    set_range(*d, 1046, 0, 1000);
    add_template(t, std::move(*d));
  }
}

}  // namespace

void add_selector_templates(TemplateTable& t) {
  add_flow_selectors(t);
  add_surface_selectors(t);
}

}  // namespace kolv
