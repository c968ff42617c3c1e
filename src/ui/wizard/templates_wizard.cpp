// The dialogs of the data entry wizard. Dialogs that show lengths, speeds, densities or
// temperatures come as twins, one for metric entry and one for US engineering units,
// that differ only in their unit words and presets. Positions and sizes are dialog units.
#include "ui/wizard/wizard_templates.h"

namespace kolv {

namespace {

using K = ControlKind;

// The unit words and presets of one twin.
struct Units {
  // Used beside coordinates and also beside the mean free path estimate of the stream dialog.
  const char* length;       // "metres" or "feet"
  const char* density;      // "/cu m" or "/cu ft"
  // The leading blank belongs to the stream dialog. surface_properties takes its own "K" or "F"
  // without one.
  const char* temperature;  // " K" or " F"
  const char* speed;        // "m/s" or "ft/s"
};
// These are labels and convert nothing: the wizard converts through EntryUnits, following the unit
// system it runs in. A dialog number for metric entry must therefore be built with SI, or the
// words on screen would contradict the arithmetic applied to the answers.
constexpr Units SI{"metres", "/cu m", " K", "m/s"};
constexpr Units US{"feet", "/cu ft", " F", "ft/s"};

// The size is fixed at 48 by 14, so callers work out the position from it: two_choices centres it
// with (w - 48) / 2.
ControlTemplate ok_button(int x, int y) { return ctl(OK_BUTTON, K::ExitButton, "OK", true, x, y, 48, 14); }

// The preset is text and is not checked here against lo and hi. The wizard tests the number again
// after the dialog closes, with limits of its own, so a changed range has to be changed in both
// places.
ControlTemplate spin(int32_t field, const char* preset, int x, int y, int32_t lo, int32_t hi) {
  ControlTemplate c = ctl(field, K::IntSpin, preset, false, x, y, 44, 12);
  c.lo = lo;
  c.hi = hi;
  return c;
}

// The number field is left blank because Wizard::memory sets it before the dialog is shown, to the
// old value or to 20 megabytes.
DialogTemplate memory() {
  return dialog(DLG_MEMORY, "SET THE COMPUTER MEMORY", 178, 120, {
      ctl(1001, K::Paragraph,
          "The magnitude of the computing task depends on the freestream properties, the shape of the body, and "
          "the size of the working section.  Whether or not a good calculation can be made for a particular "
          "problem depends on the number of simulated molecules.",
          false, 6, 2, 166, 52),
      ok_button(65, 104),
      ctl(1004, K::Paragraph,
          "One million simulated molecules requires about 70 megabytres of memory.  It is inadvisable to select "
          "less than 10 megabytes.",
          false, 6, 56, 166, 28),
      ctl(1002, K::RealField, "", true, 120, 87, 46, 12),
      ctl(1003, K::Paragraph, "Initial Number of Megabytes for Molecules", false, 6, 86, 110, 18),
  });
}

// A choice between two buttons above an OK button.
DialogTemplate two_choices(int32_t number, const char* caption, int w, int h, const char* first,
                           const char* second) {
  // The wizard receives the position of the chosen button, 1 or 2, so the order of the two
  // captions carries the meaning and must not be swapped. Both the radio widths and the OK
  // position follow from the size: for 143 by 65 the radios are 127 wide and OK stands at x = 47
  // (95 / 2 rounded down), y = 45.
  return dialog(number, caption, w, h, {
      ctl(1005, K::Radio, first, true, 10, 8, w - 16, 10),
      ctl(1006, K::Radio, second, false, 10, 22, w - 16, 10),
      ok_button((w - 48) / 2, h - 20),
  });
}

// Asked for plane flow only, since axially symmetric flow is symmetric about y = 0 by definition.
// The second position means symmetric.
DialogTemplate flow_symmetry() {
  return dialog(DLG_FLOW_SYMMETRY, "Flow Symmetry", 126, 69, {
      ok_button(39, 49),
      ctl(1005, K::Radio, "Symmetry is Not Assumed", true, 10, 8, 110, 10),
      ctl(1006, K::Radio, "Flow is Symmetric About y=0.", false, 10, 24, 110, 10),
  });
}

// Rows of a coordinate dialog: label at the left, field, unit word.
constexpr int ROW_Y[4] = {6, 20, 34, 48};

// For flow without assumed symmetry. Labels and unit words sit 2 units below the top of their row,
// which centres text 8 high on a field 12 high. The presets are the same numbers in both twins, so
// 0.5 means 0.5 m in one and 0.1524 m in the other.
DialogTemplate section_four(int32_t number, const Units& u) {
  return dialog(number, "Working Section Size", 195, 84, {
      ok_button(73, 65),
      ctl(1007, K::RealField, "-0.5", true, 100, ROW_Y[0], 52, 12),
      ctl(1008, K::RealField, "0.5", false, 100, ROW_Y[1], 52, 12),
      ctl(1009, K::RealField, "-0.5", false, 100, ROW_Y[2], 52, 12),
      ctl(1010, K::RealField, "0.5", false, 100, ROW_Y[3], 52, 12),
      ctl(1011, K::Text, "Minimum x coordinate", false, 8, ROW_Y[0] + 2, 90, 8),
      ctl(1012, K::Text, "Maximum x coordinate", false, 8, ROW_Y[1] + 2, 90, 8),
      ctl(1013, K::Text, "Minimum y coordinate", false, 8, ROW_Y[2] + 2, 90, 8),
      ctl(1014, K::Text, "Maximum y coordinate", false, 8, ROW_Y[3] + 2, 90, 8),
      ctl(1019, K::Text, u.length, false, 156, ROW_Y[0] + 2, 36, 8),
      ctl(1016, K::Text, u.length, false, 156, ROW_Y[1] + 2, 36, 8),
      ctl(1017, K::Text, u.length, false, 156, ROW_Y[2] + 2, 36, 8),
      ctl(1018, K::Text, u.length, false, 156, ROW_Y[3] + 2, 36, 8),
  });
}

// For symmetric flow, where the minimum y is not asked because the wizard sets it to 0. Field 1009
// is the maximum y here but the minimum y in section_four, so the wizard must read it under a
// separate name for this dialog.
DialogTemplate section_three(int32_t number, const Units& u) {
  return dialog(number, "Working Section Size", 188, 74, {
      ctl(1011, K::Text, "Minimum x coordinate", false, 8, ROW_Y[0] + 2, 90, 8),
      ctl(1012, K::Text, "Maximum x coordinate", false, 8, ROW_Y[1] + 2, 90, 8),
      ctl(1013, K::Text, "Maximum y coordinate", false, 8, ROW_Y[2] + 2, 90, 8),
      ctl(1007, K::RealField, "-0.5", false, 98, ROW_Y[0], 50, 12),
      ctl(1008, K::RealField, "0.5", false, 98, ROW_Y[1], 50, 12),
      ctl(1009, K::RealField, "0.5", false, 98, ROW_Y[2], 50, 12),
      ctl(1019, K::Text, u.length, false, 152, ROW_Y[0] + 2, 34, 8),
      ctl(1016, K::Text, u.length, false, 152, ROW_Y[1] + 2, 34, 8),
      ctl(1017, K::Text, u.length, false, 152, ROW_Y[2] + 2, 34, 8),
      ok_button(70, 55),
  });
}

// Zero is a valid answer: the wizard then asks for no surface at all and goes on to the stream.
DialogTemplate surface_count() {
  return dialog(DLG_SURFACE_COUNT, "Number of Surfaces", 160, 109, {
      ctl(1011, K::Text, "Input the Number of Unconnected Surfaces", false, 6, 6, 148, 8),
      spin(1015, "1", 58, 18, 0, 10000),
      ok_button(56, 90),
      ctl(1020, K::Paragraph,
          "Each surface must be either \"closed\" with coincident initial and final points, or \"open\" with the "
          "initial and final points on the boundary of the working section.",
          false, 6, 38, 148, 44),
  });
}

// The preset of 0 segments fits the spin range but is refused by the wizard, which wants at least
// 1, so new data need a count to be entered. The count applies to both ways of input: with 4
// segments a polyline file must hold exactly 5 points. The empty message field receives the
// surface number.
DialogTemplate surface_definition() {
  return dialog(DLG_SURFACE_DEFINITION, "Surface Definition", 160, 156, {
      ctl(1020, K::MessageField, "", false, 6, 4, 148, 10),
      ctl(1011, K::Text, "Number of Segments", false, 10, 20, 76, 8),
      spin(1015, "0", 90, 18, 0, 1000000),
      ctl(1005, K::Radio, "Input Individual Segments", true, 10, 36, 144, 10),
      ctl(1006, K::Radio, "Read from Polyline File", false, 10, 48, 144, 10),
      ok_button(56, 137),
      ctl(1021, K::Paragraph,
          "The number of lines in a Polyline File is the number of segments +1.   Each line must contain the "
          "separated x and y coordinates of a point on the line.",
          false, 6, 66, 148, 60),
  });
}

// The answer is taken without a check, and it becomes the start of the first segment. Later
// segments start where the one before ended, so this dialog appears once for each surface entered
// segment by segment.
DialogTemplate initial_point(int32_t number, const Units& u) {
  return dialog(number, "Set Initial Point", 160, 142, {
      ctl(1020, K::Paragraph,
          "The initial point must be chosen such that the flow is to the right of the successive straight line "
          "and arc segments. Both sides of a thin surface must be entered.",
          false, 6, 4, 148, 50),
      ctl(1012, K::Text, "x coordinate", false, 10, 76, 56, 8),
      ctl(1013, K::Text, "y coordinate", false, 10, 94, 56, 8),
      ok_button(56, 123),
      ctl(1007, K::RealField, "0.0", false, 68, 74, 52, 12),
      ctl(1008, K::RealField, "0.0", false, 68, 92, 52, 12),
      ctl(1014, K::Text, u.length, false, 124, 76, 32, 8),
      ctl(1022, K::Text, u.length, false, 124, 94, 32, 8),
      ctl(1021, K::MessageField, "", false, 6, 58, 148, 10),
  });
}

// Positions 1, 2 and 3 are turned into the segment types 1, 2 and -2 by a table in the wizard. The
// position counts, not the control number, which is why 1023 can follow 1006. A new button would
// need a new table entry.
DialogTemplate segment_type() {
  return dialog(DLG_SEGMENT_TYPE, "Segment Type", 153, 93, {
      ctl(1005, K::Radio, "Straight Line", true, 10, 20, 138, 10),
      ctl(1006, K::Radio, "Arc Clockwise from Initial Point", false, 10, 34, 138, 10),
      ctl(1023, K::Radio, "Arc Anti-clockwise from Initial Point", false, 10, 48, 138, 10),
      ok_button(52, 73),
      ctl(1020, K::MessageField, "", false, 6, 4, 140, 10),
  });
}

// Rows of a point: a label, a field preset "0.0" and the length unit, in template order.
struct PointRow {
  // Control numbers of the row's three parts; they must be unique within the dialog that receives
  // the row.
  int32_t label;
  const char* text;
  int32_t field, unit;
  int y;  // of the field
};

// Gives three controls for each row, in the order label, field, unit word. The label starts 58
// units left of the field, so x_field must be at least 58 to keep it inside the dialog.
std::vector<ControlTemplate> point_rows(const Units& u, int dialog_w, int x_field, int w_field,
                                       std::initializer_list<PointRow> rows) {
  std::vector<ControlTemplate> c;
  // Leaves a gap of 4 after the field; the unit word then runs to 2 units before the right edge.
  // For final_point this is 60 + 44 + 4 = 108, with a width of 133 - 108 - 2 = 23.
  const int x_unit = x_field + w_field + 4;
  for (const PointRow& r : rows) {
    c.push_back(ctl(r.label, K::Text, r.text, false, x_field - 58, r.y + 2, 56, 8));
    c.push_back(ctl(r.field, K::RealField, "0.0", false, x_field, r.y, w_field, 12));
    c.push_back(ctl(r.unit, K::Text, u.length, false, x_unit, r.y + 2, dialog_w - x_unit - 2, 8));
  }
  return c;
}

// Puts the rows in front of the control now at index `at`, keeping their order. `at` counts the
// controls already in t and may not exceed their number; an index equal to it appends.
DialogTemplate with_rows(DialogTemplate t, size_t at, std::vector<ControlTemplate> rows) {
  t.controls.insert(t.controls.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
  return t;
}

// The coordinates must keep the numbers 1007 and 1008 used in initial_point and arc_data, since
// the wizard reads all three dialogs through the same two names.
DialogTemplate final_point(int32_t number, const Units& u) {
  // Index 1 places the six row controls between the message field and the OK button.
  return with_rows(dialog(number, "Final Point", 133, 80, {
                       ctl(1021, K::MessageField, "", false, 6, 4, 122, 10),
                       ok_button(42, 60),
                   }),
                   1, point_rows(u, 133, 60, 44, {{1012, "x coordinate", 1007, 1014, 20}, {1013, "y coordinate", 1008, 1022, 38}}));
}

// Arc data: the sense and the segment at the top, the start as a line of text, then the
// end point and the centre as two pairs of fields.
DialogTemplate arc_data(int32_t number, const Units& u) {
  // Index 4 places the twelve row controls after the OK button and before the message field 1024.
  // The first two rows are the end point, the last two the centre. The wizard refuses the answers
  // unless start and end are equally far from the centre within 0.1 %: with a start at (1, 0) and
  // the centre at (0, 0), an end at (0, 1) passes and one at (0, 1.01) does not.
  return with_rows(dialog(number, "Arc Data", 160, 193, {
                       ctl(1020, K::MessageField, "", false, 6, 16, 148, 10),
                       ctl(1011, K::Text, "from Initial Point at", false, 6, 30, 148, 8),
                       ctl(1021, K::MessageField, "", false, 6, 4, 148, 10),
                       ok_button(56, 173),
                       ctl(1024, K::MessageField, "", false, 6, 42, 148, 10),
                       ctl(1025, K::Text, "to Final Point at", false, 6, 62, 148, 8),
                       ctl(1026, K::Text, "with Center at", false, 6, 114, 148, 8),
                   }),
                   4, point_rows(u, 160, 68, 52, {{1012, "x coordinate", 1007, 1014, 74}, {1013, "y coordinate", 1008, 1022, 90},
                                             {1016, "x coordinate", 1009, 1017, 126},
                                             {1018, "y coordinate", 1010, 1019, 142}}));
}

// The button order fixes the result: 1 takes the temperature field, 2 is stored as -2 and 3 as -1.
// With 2 or 3 the field is ignored, whatever it holds. The height moves just the OK button, to y =
// 108 or 111, below the group box that ends at 100.
DialogTemplate surface_properties(int32_t number, int h, const char* temperature, const char* unit) {
  return dialog(number, "Surface Properties", 160, h, {
      ctl(1020, K::MessageField, "", false, 6, 4, 148, 10),
      ctl(1005, K::Radio, "Diffuse Reflection at a Set Temperature", true, 10, 18, 146, 10),
      ctl(1006, K::Radio, "Diffuse with Zero Heat Transfer", false, 10, 30, 146, 10),
      ctl(1023, K::Radio, "Specular Reflection", false, 10, 42, 146, 10),
      ctl(1011, K::Paragraph, "Required Only for Set Temperature Option", true, 12, 62, 136, 18),
      ctl(1007, K::RealField, temperature, false, 88, 82, 44, 12),
      ctl(1012, K::Text, "Surface Temperature", false, 12, 84, 74, 8),
      ctl(1013, K::Text, unit, false, 136, 84, 12, 8),
      ok_button(56, h - 20),
      ctl(1096, K::GroupBox, "", false, 6, 56, 148, 44),
  });
}

// The stream dialog is shown modeless: its "OK" is a radio button (1005) whose hidden
// partner (1006) is on while the user types, and the wizard fills the three estimate
// fields as the values change. Metric and US twins frame their estimates alike, the
// mean free path first, then the Mach number, then the Reynolds number.
struct StreamTwin {
  int32_t number;
  Units units;
  // Moves only the OK radio button, which sits 18 units above the bottom edge.
  int height;
  // Density, temperature, x velocity and y velocity, in the entry units of the twin.
  const char* presets[4];
  const char* box_1097;  // the caption of group box 1097, which frames the Mach number
  const char* box_1098;  // or the Reynolds number; 1098 frames the other
  // Must agree with the two captions, because it decides which box is placed around the Mach
  // number field.
  bool mach_in_1097;
  // Seen briefly at most: the wizard overwrites the estimate on its first update.
  const char* reynolds_preset;
};

DialogTemplate stream(const StreamTwin& s) {
  const Units& u = s.units;
  const int h = s.height;
  // The estimate fields do not move, so the boxes must: the Mach field is at y = 100 and the
  // Reynolds field at 126, each 12 below the top of its box. With the flag set, 1097 goes to 88
  // and 1098 to 114; without it they change places.
  const int y_1097 = s.mach_in_1097 ? 88 : 114, y_1098 = s.mach_in_1097 ? 114 : 88;
  const char* const* presets = s.presets;
  // The wizard polls the radio pair instead of waiting for an exit button. OK counts as pressed
  // when the pair reads 1, and after a refused density or temperature the wizard switches the
  // hidden partner back on, ready for another press.
  return dialog(s.number, "Stream Properties", 176, h, {
      ctl(1011, K::Text, "Number Density", false, 8, 8, 70, 8),
      ctl(1012, K::Text, "Temperature", false, 8, 22, 70, 8),
      ctl(1013, K::Text, "Velocity in x direction", false, 8, 36, 74, 8),
      ctl(1014, K::Text, "Velocity in y direction", false, 8, 50, 74, 8),
      ctl(1022, K::Text, u.density, false, 140, 8, 34, 8),
      ctl(1016, K::Text, u.temperature, false, 140, 22, 34, 8),
      ctl(1017, K::Text, u.speed, false, 140, 36, 34, 8),
      ctl(1018, K::Text, u.speed, false, 140, 50, 34, 8),
      ctl(1007, K::RealField, presets[0], false, 84, 6, 54, 12),
      ctl(1008, K::RealField, presets[1], false, 84, 20, 54, 12),
      ctl(1009, K::RealField, presets[2], false, 84, 34, 54, 12),
      ctl(1010, K::RealField, presets[3], false, 84, 48, 54, 12),
      ctl(1077, K::RealField, "", false, 14, 100, 70, 12),
      ctl(1025, K::Text, u.length, false, 88, 76, 40, 8),
      ctl(1026, K::Paragraph,
          "The number of simulated molecules in a square mean free path should be at least five or ten.", false,
          8, 144, 162, 20),
      ctl(1078, K::RealField, "", false, 14, 74, 70, 12),
      ctl(1005, K::Radio, "OK", true, 72, h - 18, 36, 12),
      ctl(1006, K::Radio, "", false, 0, 0, 0, 0),
      ctl(1096, K::GroupBox, "Approximate Mean Free Path for these Conditions", true, 6, 62, 164, 28),
      ctl(1097, K::GroupBox, s.box_1097, false, 6, y_1097, 164, 28),
      ctl(1098, K::GroupBox, s.box_1098, false, 6, y_1098, 164, 28),
      ctl(1082, K::RealField, s.reynolds_preset, false, 14, 126, 70, 12),
  });
}

constexpr const char* MACH_BOX = "Approximate Mach Number for these Conditions";

// The values follow the member order of StreamTwin. The flag is true because the Mach caption is
// given for box 1097.
DialogTemplate stream_si() {
  return stream({DLG_STREAM_SI, SI, 186, {"1.E20", "300.", "300.0", "0.0"}, MACH_BOX,
                 "Approximate Reynolds Number per Metre", true, ""});
}

// Here the Mach caption goes to box 1098, so the flag is false. The presets are not the metric
// ones converted: 1.E19 per cubic foot is about 3.53E20 per cubic metre, 20 F is about 266.3 K and
// 1000 ft/s is 304.8 m/s.
DialogTemplate stream_us() {
  return stream({DLG_STREAM_US, US, 191, {"1.E19", "20.", "1000.0", "0.0"}, "Approximate Reynolds Number per Foot",
                 MACH_BOX, false, "0.0"});
}

// Asked before the file is read, and applied to the points afterwards. Reversal swaps the flow
// side: a line from (0, 0) to (1, 0) has the flow below it, and from (1, 0) to (0, 0) above it.
DialogTemplate point_order() {
  return dialog(DLG_POINT_ORDER, "Forward or Reverse Order of Points", 160, 85, {
      ctl(1011, K::Paragraph,
          "The flow must be to the right of the polyline as successive points are stored.  If this polyline does "
          "not have the flow on the right, the point order may be reversed after it has been read.",
          false, 6, 4, 148, 38),
      ctl(1005, K::Radio, "Retain Point Order", true, 10, 44, 140, 10),
      ctl(1006, K::Radio, "Reverse Point Order", false, 10, 56, 140, 10),
      ok_button(56, 68),
  });
}

}  // namespace

// Both twins are registered whatever the unit system, because the choice between them is made
// later by dialog number. A twin left out here would go unnoticed until a run in its units asks
// for it.
void add_wizard_templates(TemplateTable& t) {
  add_template(t, memory());
  // Position 1 starts new data; position 2 makes the wizard look for an existing KOLV.DAT.
  add_template(t, two_choices(DLG_CREATE_OR_MODIFY, "Create or Modify Data", 148, 64, "Generate Completely New Data",
                              "Modify the Existing Data Set"));
  add_template(t, two_choices(DLG_FLOW_TYPE, "Two-Dimensional or Axi-Symmetric", 143, 65, "Two-Dimensional Plane Flow",
                              "Axially Symmetric Flow"));
  add_template(t, flow_symmetry());
  add_template(t, section_four(DLG_SECTION_SI, SI));
  add_template(t, section_four(DLG_SECTION_US, US));
  // These also serve axially symmetric flow, which the wizard treats as symmetric.
  add_template(t, section_three(DLG_SECTION_SYMMETRIC_SI, SI));
  add_template(t, section_three(DLG_SECTION_SYMMETRIC_US, US));
  add_template(t, surface_count());
  add_template(t, surface_definition());
  add_template(t, initial_point(DLG_INITIAL_POINT_SI, SI));
  add_template(t, initial_point(DLG_INITIAL_POINT_US, US));
  add_template(t, segment_type());
  add_template(t, final_point(DLG_FINAL_POINT_SI, SI));
  add_template(t, final_point(DLG_FINAL_POINT_US, US));
  add_template(t, arc_data(DLG_ARC_SI, SI));
  add_template(t, arc_data(DLG_ARC_US, US));
  add_template(t, surface_properties(DLG_SURFACE_PROPERTIES_SI, 128, "300.0", "K"));
  add_template(t, surface_properties(DLG_SURFACE_PROPERTIES_US, 131, "20.0", "F"));
  add_template(t, stream_si());
  add_template(t, stream_us());
  // Position 1 ends the wizard. Position 2 starts another pass in modify mode, with presets from
  // the file just written.
  add_template(t, two_choices(DLG_DATA_COMPLETE, "The Data Set is Complete", 150, 60,
                              "Proceed with Flow Initialisation", "Review and/or Correct the Data"));
  add_template(t, point_order());
}

}  // namespace kolv
