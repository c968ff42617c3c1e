// The force panels: five families (small or large layout, plane or axially symmetric
// flow, min-y side a symmetry boundary or not), each with an SI, a US and a
// non-dimensional member, and the two modal dialogs that ask for the reference length
// or area of the force coefficients. Positions and sizes are dialog units.
#include "ui/panels/panel_templates.h"

namespace kolv {

namespace {

using K = ControlKind;
using namespace colour;

// Small layout, min-y side a stream or vacuum boundary: drag, lift and moment, and the
// unit radios.
const std::vector<FamilyRow> FAMILY_A = {
    {1011, K::Text, true, {"Drag force", "Drag force", "Drag Coefficient"}, 0, 1, 62, 8},
    {1012, K::Text, false, {"Lift force", "Lift force", "Lift Coefficient"}, 0, 11, 62, 8},
    {1013, K::Text, false, {"Moment (c/w @ O)", "Moment (c/w @ O)", "Moment Coeff (c/w @ O)"}, 0, 22, 62, 8},
    {1015, K::IntSpin, true, {"1", "1", "1"}, 74, 32, 30, 12},
    {1017, K::Text, true, {"Surface Number", "Surface Number", "Surface Number"}, 17, 34, 54, 8},
    {1007, K::RealField, true, {"", "", ""}, 62, 0, 44, 11},
    {1008, K::RealField, false, {"", "", ""}, 62, 11, 44, 11},
    {1009, K::RealField, false, {"", "", ""}, 62, 22, 44, 11},
    {1018, K::Text, false, {"N", "lbf", nullptr}, 110, 0, 7, 8},
    {1019, K::Text, false, {"N", "lbf", nullptr}, 110, 11, 8, 8},
    {1025, K::Text, false, {"N.m", "ft.lbf", nullptr}, 106, 22, 14, 8},
    {1005, K::Radio, true, {"Metric SI", "Metric SI", "Metric SI"}, 1, 56, 33, 11},
    {1006, K::Radio, false, {"US Eng.", "US Eng.", "US Eng."}, 35, 56, 34, 11},
    {1023, K::Radio, false, {"Dimensionless", "Dimensionless", "Dimensionless"}, 70, 56, 49, 11},
    {1026, K::CentredText, false, {"Select Output Units", "Select Output Units", "Select Output Units"}, 1, 45, 118, 10},
};

// Small layout, min-y side an axis or a plane of symmetry: drag only, the unit radios
// and the displayed half (the group starting at 1069).
const std::vector<FamilyRow> FAMILY_B = {
    {1011, K::Text, true, {"Drag force", "Drag force", "Drag Coefficient"}, 0, 1, 62, 8},
    {1015, K::IntSpin, true, {"1", "1", "1"}, 74, 12, 30, 12},
    {1017, K::Text, true, {"Surface Number", "Surface Number", "Surface Number"}, 17, 13, 54, 8},
    {1007, K::RealField, true, {"", "", ""}, 62, 0, 44, 11},
    {1018, K::Text, false, {"N", "lbf", nullptr}, 110, 1, 7, 8},
    {1005, K::Radio, true, {"Metric SI", "Metric SI", "Metric SI"}, 1, 56, 33, 11},
    {1006, K::Radio, false, {"US Eng.", "US Eng.", "US Eng."}, 35, 56, 34, 11},
    {1023, K::Radio, false, {"Dimensionless", "Dimensionless", "Dimensionless"}, 70, 56, 49, 11},
    {1026, K::CentredText, false, {"Select Output Units", nullptr, "Select Output Units"}, 1, 45, 118, 10},
    {1016, K::CentredText, true,
     {"Force and Display are Based on", "Force and Display are Based on", "The Flow Display is Based on"}, 0, 24,
     121, 8},
    {1069, K::Radio, true, {"Upper Half", "Upper Half", "Upper Half"}, 0, 33, 40, 12},
    {1090, K::Radio, false, {"Lower Half", "Lower Half", "Lower Half"}, 40, 33, 40, 12},
    {1091, K::Radio, false, {"Full Flow", "Full Flow", "Full Flow"}, 80, 33, 40, 12},
    {1013, K::CentredText, false, {nullptr, "Select Output Units", nullptr}, 0, 45, 120, 10},
};

// Large layouts, plane flow, min-y side a stream or vacuum boundary: drag, lift and
// moment. The non-dimensional member shows the reference length where the others say
// "per meter width", its surface spin moved up to make room.
const std::vector<FamilyRow> FAMILY_C = {
    {1011, K::Text, true, {"Drag force", "Drag force", "Drag Coefficient"}, 0, 13, 62, 8},
    {1012, K::Text, false, {"Lift force", "Lift force", "Lift Coefficient"}, 0, 26, 62, 8},
    {1013, K::Text, false, {"Moment (c/w @ O)", "Moment (c/w @ O)", "Moment Coeff (c/w @ O)"}, 0, 39, 62, 8},
    {1015, K::IntSpin, true, {"1", "1", nullptr}, 74, 59, 30, 12},
    {1015, K::IntSpin, true, {nullptr, nullptr, "1"}, 74, 47, 30, 12},
    {1017, K::Text, true, {"Surface Number", "Surface Number", nullptr}, 18, 61, 54, 8},
    {1017, K::Text, true, {nullptr, nullptr, "Surface Number"}, 18, 49, 54, 8},
    {1007, K::RealField, true, {"", "", ""}, 62, 12, 44, 12},
    {1008, K::RealField, false, {"", "", ""}, 62, 25, 44, 12},
    {1009, K::RealField, false, {"", "", ""}, 62, 38, 44, 12},
    {1018, K::Text, false, {"N", "lbf", nullptr}, 110, 13, 7, 8},
    {1018, K::Text, false, {nullptr, nullptr, "Reference length"}, 6, 62, 60, 8},
    {1019, K::Text, false, {"N", "lbf", nullptr}, 110, 26, 8, 8},
    {1025, K::Text, false, {"N.m", "ft.lbf", nullptr}, 106, 39, 14, 8},
    {1026, K::CentredText, true,
     {"Forces and Moments on Surface(s)", "Forces and Moments on Surface(s)", "Forces and Moments on Surface(s)"}, 1, 1,
     119, 10},
    {1023, K::CentredText, true, {"per meter width", "per foot width", nullptr}, 2, 50, 118, 8},
    {1077, K::RealField, true, {nullptr, nullptr, "0.0"}, 68, 60, 48, 12},
};

// Large layouts, axially symmetric flow: the overall drag and the displayed half. The
// non-dimensional member shows the reference area; its azimuth note takes one line.
const std::vector<FamilyRow> FAMILY_D = {
    {1011, K::CentredText, true, {"Drag force", "Drag force", "Drag Coefficient"}, 0, 11, 62, 8},
    {1015, K::IntSpin, true, {"1", "1", "1"}, 74, 21, 30, 12},
    {1017, K::Text, true, {"Surface Number", "Surface Number", "Surface Number"}, 18, 23, 54, 8},
    {1007, K::RealField, true, {"", "", ""}, 62, 10, 44, 12},
    {1018, K::Text, false, {"N", "lbf", nullptr}, 110, 12, 7, 8},
    {1019, K::CentredText, true,
     {"This is for a 360 degree azimuth around the axis.", "This is for a 360 degree azimuth around the axis.",
      nullptr},
     20, 34, 82, 16},
    {1019, K::CentredText, true, {nullptr, nullptr, "360 degree azimuth around the axis."}, 1, 43, 120, 8},
    {1022, K::CentredText, false,
     {"Overall Force on Surface(s)", "Overall Force on Surface(s)", "Overall Force on Surface(s)"}, 1, 1, 121, 8},
    {1016, K::CentredText, true,
     {"Flow Property Display Shows", "Flow Property Display Shows", "Flow Property Display Shows"}, 1, 51, 121, 8},
    {1005, K::Radio, true, {"Upper Half", "Upper Half", "Upper Half"}, 0, 60, 40, 12},
    {1006, K::Radio, false, {"Lower Half", "Lower Half", "Lower Half"}, 40, 60, 40, 12},
    {1023, K::Radio, false, {"Full Flow", "Full Flow", "Full Flow"}, 80, 60, 40, 12},
    {1077, K::RealField, true, {nullptr, nullptr, "0.0"}, 70, 31, 48, 12},
    {1056, K::Text, true, {nullptr, nullptr, "Reference Area"}, 2, 33, 66, 8},
};

// Large layouts, plane flow, min-y side an axis or a plane of symmetry: drag and the
// displayed half. The non-dimensional member shows the reference length, its surface
// spin moved up into the place of "per meter width".
const std::vector<FamilyRow> FAMILY_E = {
    {1011, K::Text, true, {"Drag force", "Drag force", "Drag Coefficient"}, 0, 14, 62, 8},
    {1015, K::IntSpin, true, {"1", "1", nullptr}, 74, 34, 30, 12},
    {1015, K::IntSpin, true, {nullptr, nullptr, "1"}, 74, 24, 30, 12},
    {1017, K::Text, true, {"Surface Number", "Surface Number", nullptr}, 16, 36, 54, 8},
    {1017, K::Text, true, {nullptr, nullptr, "Surface Number"}, 16, 26, 54, 8},
    {1007, K::RealField, true, {"", "", ""}, 62, 12, 44, 12},
    {1018, K::Text, false, {"N", "lbf", nullptr}, 110, 14, 7, 8},
    {1018, K::Text, false, {nullptr, nullptr, "Reference length"}, 2, 38, 62, 8},
    {1026, K::CentredText, true, {"Force on Surface(s)", "Force on Surface(s)", "Force on Surface(s)"}, 1, 1, 119, 10},
    {1019, K::CentredText, true,
     {"Force and Display are Based on", "Force and Display are Based on", "The Flow Display is Based on"}, 1, 48,
     119, 8},
    {1005, K::Radio, true, {"Upper Half", "Upper Half", "Upper Half"}, 0, 58, 40, 12},
    {1006, K::Radio, false, {"Lower Half", "Lower Half", "Lower Half"}, 38, 58, 40, 12},
    {1023, K::Radio, false, {"Full Flow", "Full Flow", "Full Flow"}, 80, 58, 40, 12},
    {1056, K::CentredText, true, {"per meter width", nullptr, nullptr}, 1, 24, 118, 8},
    {1016, K::CentredText, true, {nullptr, "per foot width", nullptr}, 25, 25, 70, 8},
    {1077, K::RealField, true, {nullptr, nullptr, "0.0"}, 66, 36, 48, 12},
};

// Adds the three members (SI, US, non-dimensional) of a family.
void add_family(TemplateTable& t, const std::vector<FamilyRow>& rows, int w, int h, const int32_t (&numbers)[3]) {
  for (int m = 0; m < 3; ++m) {
    DialogTemplate d = family_member(numbers[m], w, h, m, rows);
    paint(d, {1007, 1008, 1009}, GREEN);
    set_range(d, 1015, 0, 10000);
    switch (d.number) {
      case 126: case 130: case 131: paint(d, {1022, 1016}, YELLOW); break;
      case 156: paint(d, {1026, 1016}, YELLOW); break;
      case 157: paint(d, {1026, 1016, 1015}, YELLOW); break;
      case 158: paint(d, {1013, 1016}, YELLOW); break;
      case 159: case 160: case 161: paint(d, {1026, 1019}, YELLOW); break;
      default: paint(d, {1026}, YELLOW); break;  // 121, 123, 132 to 135
    }
    add_template(t, std::move(d));
  }
}

DialogTemplate characteristic_area() {
  return dialog(DLG_CHARACTERISTIC_AREA, "Characteristic Area", 160, 80, {
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 60, 60, 40, 14),
      ctl(1011, K::CentredText, "Input the area that is to be used in the calculation of the drag coefficient.", true, 5,
          4, 150, 24),
      ctl(1007, K::RealField, "1.0", false, 12, 36, 60, 12),
      ctl(1005, K::Radio, "Square metres", true, 84, 32, 70, 11),
      ctl(1006, K::Radio, "Square feet", false, 84, 44, 70, 11),
  });
}

DialogTemplate characteristic_length() {
  return dialog(DLG_CHARACTERISTIC_LENGTH, "Characteristic Length", 160, 80, {
      ctl(1011, K::Text,
          "Input the length that is to be used in the calculation of the force coefficients.            (The "
          "flowfield has unit width and the same length is used to normalize the moment arm.)",
          true, 5, 3, 150, 40),
      ctl(1007, K::RealField, "0.0", false, 12, 47, 60, 12),
      ctl(1005, K::Radio, "Metres", true, 84, 45, 60, 10),
      ctl(1006, K::Radio, "Feet", false, 84, 55, 60, 10),
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 60, 64, 40, 14),
  });
}

}  // namespace

void add_force_templates(TemplateTable& t) {
  add_family(t, FAMILY_A, 120, 67, DLG_FORCE_SMALL_OPEN);
  add_family(t, FAMILY_B, 120, 67, DLG_FORCE_SMALL_SYMMETRIC);
  add_family(t, FAMILY_C, 121, 72, DLG_FORCE_LARGE_OPEN);
  add_family(t, FAMILY_D, 121, 72, DLG_FORCE_LARGE_AXIAL);
  add_family(t, FAMILY_E, 121, 72, DLG_FORCE_LARGE_SYMMETRIC);
  add_template(t, characteristic_area());
  add_template(t, characteristic_length());
}

}  // namespace kolv
