// The in-run panels of the main window: the output-file panel (a pair: the small
// layout's member first, then the large layouts'), the progressive log and the unit
// selector. Panels have no caption; positions and sizes are dialog units. The radio
// button 1069 of width 0 is hidden: it shares a group with the one-button command
// "Output" and switches it off again once the program has carried it out.
#include "ui/panels/panel_templates.h"

namespace kolv {

namespace {

using K = ControlKind;
using namespace colour;

// Each row holds a control number, its kind, whether it starts a new group, then a text and a
// rectangle for each layout. A null text, paired with an empty rectangle, marks a control that one
// layout lacks: 1012 is the small panel's title, 1013 the large one's. Row order carries the
// grouping, since a false flag continues the group above: 1069 has to stay directly after 1023,
// and the true flag on 1011 closes the group of 1005 and 1006.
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

void add_output_panels(TemplateTable& t) {
  // The argument before the rows picks the column, 0 for small and 1 for large. The size has to
  // cover the lowest row: here the radios at y 56 with height 11 end at 67.
  DialogTemplate small = pair_member(DLG_OUTPUT_SMALL, 76, 67, 0, OUTPUT_ROWS);
  paint(small, {1011, 1012}, YELLOW);
  DialogTemplate large = pair_member(DLG_OUTPUT_LARGE, 140, 72, 1, OUTPUT_ROWS);
  paint(large, {1011, 1013, 1014}, YELLOW);
  // Settings common to both layouts. The move comes last because it gives the template's contents
  // away, so painting or setting a range after it would not reach the table.
  for (DialogTemplate* d : {&small, &large}) {
    paint(*d, {1023}, WHITE, RED);
    // The starting text "1" is the lower bound of this range, so 0 is not a valid number here.
    set_range(*d, 1015, 1, 1000000);
    add_template(t, std::move(*d));
  }
}

// Row by row: the title; "Flow time is" [1007] " seconds with" [1015] " simulated
// molecules,"; [1059] moves [1060] collisions; [1061] reflections [1053] "type" [1054]
// "chemical reactions"; [1062] round-off substitutions [1055] entering molecules; the
// worst separation ratio [1008] [1063] samples; the sample's start [1009] [1064]; the
// message line [1020].
DialogTemplate progressive_log() {
  // Fields and texts are laid end to end, so widening one means shifting the rest of its row. In
  // the first row, field 1007 starts at 40 and is 58 wide, the next text starts at 98 and is 45
  // wide, and field 1015 follows at 143.
  DialogTemplate d = dialog(DLG_PROGRESSIVE_LOG, "", 260, 99, {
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
  // Set for this panel alone of those built here, and for the panel as a whole, although 1054 is a
  // spin control.
  d.shows_only = true;
  return d;
}

// Control numbers have meaning only within their panel: 1005, 1006 and 1023 choose the units here
// and in the small force panels, but the displayed half in the large symmetric ones, and 1005 and
// 1006 the background in the output panels. The true flag on 1011 ends the radio group, keeping
// the three unit choices exclusive among themselves.
DialogTemplate unit_selector() {
  DialogTemplate d = dialog(DLG_UNIT_SELECTOR, "", 84, 72, {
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

// Adds four templates, both output layouts included, whatever layout the run uses; choosing
// between them is left to the code that reads the table.
void add_panel_templates(TemplateTable& t) {
  add_output_panels(t);
  add_template(t, progressive_log());
  add_template(t, unit_selector());
}

}  // namespace kolv
