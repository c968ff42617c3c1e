// The point-query panels: in the small layout modal dialogs (122 SI, 139 US, 140
// non-dimensional) that pause the run until their one button is pressed, in the large
// layouts modeless panels (125, 141, 142) with the query species and the choice between
// a clicked point and typed coordinates. Positions and sizes are dialog units.
#include "ui/panels/panel_templates.h"

namespace kolv {

namespace {

using K = ControlKind;
using namespace colour;

// A control number stands for the same place in the three members, but not always for the same
// quantity: 1009 and 1010 hold velocity components in SI and US units, and the speed ratio and
// flow angle in the non-dimensional member, as the captions 1013 and 1014 show. Fields and
// captions are matched by position alone. A caption 8 high sits (12 - 8) / 2 = 2 units below the
// top of its field, so 1018 at y 38 labels 1083 at y 36. Moving one means moving the other.
const std::vector<FamilyRow> SMALL_QUERY = {
    {1007, K::RealField, true, {"", "", ""}, 55, 0, 45, 12},
    {1008, K::RealField, false, {"", "", ""}, 155, 0, 45, 12},
    {OK_BUTTON, K::ExitButton, true,
     {"Calculation is Paused until this Exit Button is Pressed", "Calculation is Paused until this Exit Button is Pressed",
      "Calculation is Paused until this Exit Button is Pressed"},
     10, 74, 180, 14},
    {1011, K::Text, true, {"x coordinate (m)", "x coordinate (ft)", "x Position Ratio"}, 1, 2, 53, 8},
    {1012, K::Text, false, {"y coordinate (m)", "y coordinate (ft)", "y Position Ratio"}, 101, 2, 53, 8},
    {1009, K::RealField, true, {"", "", ""}, 55, 12, 45, 12},
    {1010, K::RealField, false, {"", "", ""}, 155, 12, 45, 12},
    {1077, K::RealField, false, {"", "", ""}, 55, 24, 45, 12},
    {1078, K::RealField, false, {"", "", ""}, 155, 24, 45, 12},
    {1082, K::RealField, false, {"", "", ""}, 55, 36, 45, 12},
    {1083, K::RealField, false, {"", "", ""}, 155, 36, 45, 12},
    {1084, K::RealField, false, {"", "", ""}, 55, 48, 45, 12},
    {1085, K::RealField, false, {"", "", ""}, 155, 48, 45, 12},
    {1087, K::RealField, false, {"", "", ""}, 55, 60, 45, 12},
    {1088, K::RealField, false, {"", "", ""}, 155, 60, 45, 12},
    {1013, K::Text, true, {"x vel comp (m/s)", "x vel comp (ft/s)", "Speed / Str Sp"}, 1, 14, 53, 8},
    {1014, K::Text, false, {"y vel comp (m/s)", "y vel comp (ft/s)", "Flow Angle (deg)"}, 100, 14, 54, 8},
    {1022, K::Text, false, {"Mach number", "Mach number", "Mach Number"}, 0, 26, 53, 8},
    {1016, K::Text, false, {"\"Press\" nkT (Pa)", "\"p\" nkT (lbf/sq ft)", "\"p\" nkT Ratio"}, 101, 26, 54, 8},
    {1017, K::Text, false, {"N Dens (/cu m)", "N Dens (/cu ft)", "Num Dens Ratio"}, 0, 38, 54, 8},
    {1018, K::Text, false, {"Dens. (kg/cu m)", "Dens. (lbm/cu ft)", "Density Ratio"}, 100, 38, 54, 8},
    {1019, K::Text, false, {"Trans Temp (K)", "Trans Temp (F)", "Trans Tmp Ratio"}, 0, 50, 54, 8},
    {1025, K::Text, false, {"Rotl Temp (K)", "Rotl Temp (F)", "Rotl Temp Ratio"}, 100, 50, 54, 8},
    {1026, K::Text, false, {"Vib. Temp (K)", "Vib. Temp (F)", "Vib. Temp Ratio"}, 0, 62, 54, 8},
    {1023, K::Text, false, {"Temperature (K)", "Temperature (F)", "Temperat. Ratio"}, 100, 62, 54, 8},
};

// The position and flow fields keep the numbers they have in the small layout. The flow rows start
// at 29 instead of 12 to make room for the heading 1065 at 11 and the two radios at 20. The last
// row starts at 88 and is 11 high, so it ends at 99, the height given in add_query_templates; a
// further row needs a taller panel. The radios 1005 and 1006 must stay adjacent, as the flag of
// 1005 opens their group and that of 1065 ends it.
const std::vector<FamilyRow> LARGE_QUERY = {
    {1007, K::RealField, true, {"", "", ""}, 55, 0, 45, 11},
    {1008, K::RealField, false, {"", "", ""}, 155, 0, 45, 11},
    {1011, K::Text, true, {"x coordinate (m)", "x coordinate (ft)", "x Position Ratio"}, 1, 2, 53, 8},
    {1012, K::Text, false, {"y coordinate (m)", "y coordinate (ft)", "y Position Ratio"}, 101, 2, 53, 8},
    {1009, K::RealField, true, {"", "", ""}, 55, 29, 45, 11},
    {1010, K::RealField, false, {"", "", ""}, 155, 29, 45, 11},
    {1077, K::RealField, false, {"", "", ""}, 55, 41, 45, 11},
    {1078, K::RealField, false, {"", "", ""}, 155, 41, 45, 11},
    {1082, K::RealField, false, {"", "", ""}, 55, 53, 45, 11},
    {1083, K::RealField, false, {"", "", ""}, 155, 53, 45, 11},
    {1084, K::RealField, false, {"", "", ""}, 55, 65, 45, 11},
    {1085, K::RealField, false, {"", "", ""}, 155, 65, 45, 11},
    {1087, K::RealField, false, {"", "", ""}, 55, 76, 45, 11},
    {1088, K::RealField, false, {"", "", ""}, 155, 76, 45, 11},
    {1013, K::Text, true, {"x vel comp (m/s)", "x vel comp (ft/s)", "Speed / Str. Sp."}, 1, 31, 53, 8},
    {1014, K::Text, false, {"y vel comp (m/s)", "y vel comp (ft/s)", "Flow Angle (deg)"}, 100, 31, 54, 8},
    {1022, K::Text, false, {"Mach number", "Mach number", "Mach number"}, 0, 42, 53, 8},
    {1016, K::Text, false, {"\"Press\" nkT (Pa)", "p= nkT (lbf/sq ft)", "\"p\" nkT Ratio"}, 101, 42, 54, 8},
    {1017, K::Text, false, {"N Dens (/cu m)", "N Dens (/cu ft)", "Num Dens Ratio"}, 0, 53, 54, 9},
    {1018, K::Text, false, {"Dens. (kg/cu m)", "Dens. (lbm/cu ft)", "Density Ratio"}, 100, 54, 54, 8},
    {1019, K::Text, false, {"Trans Temp (K)", "Trans Temp (F)", "Trans Tmp Ratio"}, 0, 66, 54, 8},
    {1025, K::Text, false, {"Rotl Temp (K)", "Rotl Temp (F)", "Rotl Temp Ratio"}, 100, 66, 54, 8},
    {1026, K::Text, false, {"Vib. Temp (K)", "Vib. Temp (F)", "Vib. Temp Ratio"}, 0, 78, 54, 8},
    {1023, K::Text, false, {"Temperature (K)", "Temperature (F)", "Temperat. Ratio"}, 100, 78, 54, 8},
    {1015, K::IntSpin, true, {"", "", ""}, 35, 88, 30, 11},
    {1086, K::RealField, true, {"", "", ""}, 65, 88, 45, 11},
    {1056, K::Text, true, {"% Species", "% Species", "% Species"}, 0, 89, 35, 8},
    {1005, K::Radio, true,
     {"Above x,y after on-screen edit", "Above x,y after on-screen edit", "Above x,y after on-screen edit"}, 1, 20,
     101, 10},
    {1006, K::Radio, false, {"Click L.B. on flow display", "Click L.B. on flow display", "Click L.B. on flow display"},
     112, 20, 87, 10},
    {1065, K::CentredText, true,
     {"Flow Properties at the Above Location Selected by", "Flow Properties at the Above Location Selected by",
      "Flow Properties at the Above Location Selected by"},
     1, 11, 198, 9},
    {1092, K::CentredText, false, {"m.c.s./m.f.p.", "m.c.s./m.f.p.", "m.c.s./m.f.p."}, 110, 89, 45, 8},
    {1094, K::Text, false, {" or", " or", " or"}, 101, 20, 11, 9},
    {1095, K::RealField, true, {"", "", ""}, 155, 88, 45, 11},
};

}  // namespace

// The index m picks the template number and the caption column together, so both number arrays
// must keep the order of the captions: SI, US, non-dimensional. With m = 1 the pass takes "x
// coordinate (ft)" and its companions and registers the small and the large US panel. Three passes
// give six templates.
void add_query_templates(TemplateTable& t) {
  for (int m = 0; m < 3; ++m) {
    DialogTemplate d = family_member(DLG_QUERY_SMALL[m], 200, 90, m, SMALL_QUERY);
    // Colours group related quantities: the position yellow, then velocity, Mach number and
    // pressure green, the two densities cyan and the four temperatures orange.
    paint(d, {1007, 1008}, YELLOW);
    paint(d, {1009, 1010, 1077, 1078}, GREEN);
    paint(d, {1082, 1083}, CYAN);
    paint(d, {1084, 1085, 1087, 1088}, ORANGE);
    // The template is moved away here, so it has to be painted before this call; the next pass
    // builds a new one.
    add_template(t, std::move(d));
    DialogTemplate p = family_member(DLG_QUERY_LARGE[m], 200, 99, m, LARGE_QUERY);
    // The large panel shows the position in white and the temperatures in red. Yellow is left for
    // the species controls, the heading and the word between the radios, and orange for the
    // m.c.s./m.f.p. value in 1095.
    paint(p, {1007, 1008}, WHITE);
    paint(p, {1009, 1010, 1077, 1078}, GREEN);
    paint(p, {1082, 1083}, CYAN);
    paint(p, {1084, 1085, 1087, 1088}, RED);
    paint(p, {1015, 1086, 1065, 1094}, YELLOW);
    paint(p, {1095}, ORANGE);
    add_template(t, std::move(p));
  }
}

}  // namespace kolv
