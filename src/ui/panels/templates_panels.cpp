// The in-run panels of the main window: the output-file panel, the flow-property and
// surface-property selectors (each a pair: the small layout's member first, then the
// large layouts'), the progressive log and the unit selector. Panels have no caption;
// positions and sizes are dialog units. Radio buttons of width 0 or 1 are hidden: 1069
// and 1071 share a group with a one-button command and switch it off again once the
// program has carried it out; 1043 takes the flow-property group's first position.
#include "ui/panels/panel_templates.h"

namespace kolv {

namespace {

using K = ControlKind;
using namespace colour;

// A control of a template pair: its text in the small and the large member (nullptr
// where a member lacks it; "" for a field without a preset) and its place in each.
struct PairRow {
  int32_t field;
  K kind;
  bool group;
  const char* text[2];
  int at[2][4];
};

DialogTemplate pair_member(int32_t number, int w, int h, int member, const std::vector<PairRow>& rows) {
  std::vector<ControlTemplate> c;
  for (const PairRow& r : rows) {
    const int* a = r.at[member];
    if (r.text[member]) c.push_back(ctl(r.field, r.kind, r.text[member], r.group, a[0], a[1], a[2], a[3]));
  }
  return dialog(number, "", w, h, std::move(c));
}

const std::vector<PairRow> OUTPUT_ROWS = {
    {1015, K::IntField, true, {"1", "1"}, {{41, 12, 36, 12}, {90, 12, 40, 12}}},
    {1079, K::CheckBox, false, {"Flow       WF#.BMP", "Flow  WF#.BMP"}, {{0, 34, 76, 11}, {0, 36, 67, 12}}},
    {1080, K::CheckBox, false, {"Surface  WS#.BMP", "Surface WS#.BMP"}, {{0, 45, 76, 11}, {67, 36, 73, 12}}},
    {1081, K::CheckBox, true, {"Log+Data WL#.TXT", "Log  WL#.TXT"}, {{0, 23, 76, 11}, {0, 24, 67, 12}}},
    {1005, K::Radio, true, {"Black", "Black"}, {{0, 56, 22, 11}, {0, 48, 35, 12}}},
    {1006, K::Radio, false, {"White", "White"}, {{54, 56, 22, 11}, {105, 48, 35, 12}}},
    {1011, K::CentredText, true, {"B'ground", "Background Color"}, {{23, 57, 31, 8}, {35, 50, 70, 9}}},
    {1023, K::Radio, true, {"Output #", "Output  Selected Files #"}, {{0, 12, 40, 11}, {10, 12, 79, 12}}},
    {1069, K::Radio, false, {"", ""}, {{34, 0, 0, 14}, {34, 0, 0, 14}}},
    {1012, K::CentredText, true, {"Generate Output Files", nullptr}, {{1, 1, 74, 10}, {}}},
    {1089, K::CheckBox, false, {nullptr, "Screen  W#.BMP"}, {{}, {67, 24, 73, 12}}},
    {1090, K::Radio, true, {nullptr, "Disabled"}, {{}, {0, 60, 35, 12}}},
    {1091, K::Radio, false, {nullptr, "Enabled"}, {{}, {105, 60, 35, 12}}},
    {1014, K::Text, true, {nullptr, "   TECPLOT Output"}, {{}, {35, 62, 70, 9}}},
    {1013, K::CentredText, false, {nullptr, "Generate Selected Output Files"}, {{}, {1, 1, 138, 10}}},
};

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
    {1072, K::Radio, true, {"Net", "Net"}, {{0, 23, 15, 11}, {0, 36, 20, 12}}},
    {1076, K::Radio, false, {"All Comps", "All Comps."}, {{16, 23, 35, 11}, {21, 36, 40, 12}}},
    {1013, K::CentredText, true, {"Select the Property for the Surface Distribution", nullptr}, {{1, 1, 258, 10}, {}}},
    {1012, K::CentredText, true, {nullptr, "Select Surface Distribution Property"}, {{}, {1, 1, 114, 10}}},
};

void add_output_panels(TemplateTable& t) {
  DialogTemplate small = pair_member(117, 76, 67, 0, OUTPUT_ROWS);
  paint(small, {1011, 1012}, YELLOW);
  DialogTemplate large = pair_member(128, 140, 72, 1, OUTPUT_ROWS);
  paint(large, {1011, 1013, 1014}, YELLOW);
  for (DialogTemplate* d : {&small, &large}) {
    paint(*d, {1023}, WHITE, RED);
    set_range(*d, 1015, 1, 1000000);
    add_template(t, std::move(*d));
  }
}

void add_flow_selectors(TemplateTable& t) {
  DialogTemplate small = pair_member(118, 180, 67, 0, FLOW_ROWS);
  DialogTemplate large = pair_member(124, 200, 72, 1, FLOW_ROWS);
  for (DialogTemplate* d : {&small, &large}) {
    paint(*d, {1011}, YELLOW);
    set_range(*d, 1015, 0, 1000);
    set_range(*d, 1046, 0, 1000);
    add_template(t, std::move(*d));
  }
}

void add_surface_selectors(TemplateTable& t) {
  DialogTemplate small = pair_member(119, 260, 34, 0, SURFACE_ROWS);
  paint(small, {1013}, YELLOW);
  DialogTemplate large = pair_member(127, 116, 72, 1, SURFACE_ROWS);
  paint(large, {1012}, YELLOW);
  for (DialogTemplate* d : {&small, &large}) {
    set_range(*d, 1057, 1, 1000);
    set_range(*d, 1046, 0, 1000);
    add_template(t, std::move(*d));
  }
}

// Row by row: the title; "Flow time is" [1007] " seconds with" [1015] " simulated
// molecules,"; [1059] moves [1060] collisions; [1061] reflections [1053] "type" [1054]
// "chemical reactions"; [1062] round-off substitutions [1055] entering molecules; the
// worst separation ratio [1008] [1063] samples; the sample's start [1009] [1064]; the
// message line [1020].
DialogTemplate progressive_log() {
  DialogTemplate d = dialog(120, "", 260, 99, {
      ctl(1007, K::RealField, "", false, 40, 12, 58, 11),
      ctl(1011, K::Text, "Flow time is", true, 0, 14, 40, 8),
      ctl(1012, K::Text, " seconds with", false, 98, 14, 45, 8),
      ctl(1014, K::Text, " simulated molecules,", false, 193, 14, 77, 8),
      ctl(1015, K::IntField, "", false, 143, 12, 50, 11),
      ctl(1022, K::Text, " molecular moves,", true, 69, 26, 58, 8),
      ctl(1017, K::Text, " binary collisions, and", true, 190, 26, 70, 8),
      ctl(1016, K::Text, " surface reflections.", true, 51, 38, 62, 8),
      ctl(1062, K::IntField, "", false, 0, 48, 35, 12),
      ctl(1018, K::Text, " molecule round-off substitutions from", true, 35, 49, 117, 8),
      ctl(1019, K::Text, "Worst (mean coll sep)/(m.f.p) is", true, 0, 61, 99, 8),
      ctl(1063, K::IntField, "", false, 152, 61, 30, 11),
      ctl(1008, K::RealField, "", false, 101, 61, 50, 11),
      ctl(1025, K::Text, " flowfield samples since", true, 183, 61, 78, 8),
      ctl(1026, K::Text, "initialization at time", true, 0, 73, 60, 8),
      ctl(1009, K::RealField, "", false, 60, 72, 56, 11),
      ctl(1023, K::Text, " when there were", true, 116, 73, 56, 8),
      ctl(1064, K::IntField, "", false, 172, 72, 53, 11),
      ctl(1013, K::Text, " molecules.", false, 224, 73, 49, 8),
      ctl(1020, K::MessageField, "", true, 0, 84, 260, 15),
      ctl(1059, K::DoubleField, "", true, 0, 24, 69, 11),
      ctl(1060, K::DoubleField, "", false, 128, 24, 61, 12),
      ctl(1061, K::DoubleField, "", false, 0, 36, 51, 12),
      ctl(1054, K::IntSpin, "", false, 170, 36, 29, 12),
      ctl(1056, K::Text, "type", true, 156, 38, 14, 8),
      ctl(1065, K::Text, "chemical reactions", false, 200, 38, 60, 8),
      ctl(1066, K::Text, "entering mols.", true, 214, 49, 44, 8),
      ctl(1053, K::DoubleField, "", true, 114, 37, 42, 11),
      ctl(1055, K::DoubleField, "", false, 153, 48, 60, 11),
      ctl(1092, K::CentredText, "Progressive Log of the Current DSMC Computation", true, 1, 1, 258, 10),
  });
  paint(d, {1007, 1020, 1092}, YELLOW);
  paint(d, {1015}, CYAN);
  paint(d, {1062}, RED);
  paint(d, {1063, 1009, 1064}, MAGENTA);
  paint(d, {1008, 1053, 1054}, ORANGE);
  paint(d, {1059, 1060, 1061, 1055}, GREEN);
  return d;
}

DialogTemplate unit_selector() {
  DialogTemplate d = dialog(129, "", 84, 72, {
      ctl(1005, K::Radio, "Metric  (SI)", true, 1, 12, 82, 12),
      ctl(1006, K::Radio, "Engineering (US)", false, 1, 24, 82, 12),
      ctl(1023, K::Radio, "Non-dimensional", false, 1, 36, 82, 12),
      ctl(1011, K::CentredText, "Streamlines:-", true, 1, 48, 82, 8),
      ctl(1012, K::Text, "Position cursor and click the right mouse button.", false, 3, 56, 79, 16),
      ctl(1014, K::CentredText, "Select Output Units", false, 1, 1, 82, 10),
  });
  paint(d, {1011, 1014}, YELLOW);
  return d;
}

}  // namespace

void add_panel_templates(TemplateTable& t) {
  add_output_panels(t);
  add_flow_selectors(t);
  add_surface_selectors(t);
  add_template(t, progressive_log());
  add_template(t, unit_selector());
}

}  // namespace kolv
