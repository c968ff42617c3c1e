#include <gtest/gtest.h>

#include "ui/toolkit/dialog.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {
namespace {

// The value read from a radio group counts every control of the group's stretch in
// template order, a spin as two: the codes the panels store follow from it.
TEST(PanelTemplates, RadioGroupsReadByTheCountingRule) {
  struct Case { int32_t dialog, on, read_via, expected; } cases[] = {
      // flow selectors: "% Species" after 17 buttons; the scale group; streamlines
      {118, 1041, 1043, 18}, {124, 1041, 1044, 18}, {124, 1036, 1043, 13}, {124, 1037, 1043, 14},
      {124, 1034, 1043, 11}, {118, 1044, 1041, 2}, {124, 1042, 1067, 3}, {118, 1068, 1067, 2},
      {124, 1070, 1071, 1}, {124, 1071, 1070, 2},
      // surface selectors: "Sample Size" past the two spins and the label
      {119, 1073, 1047, 12}, {127, 1073, 1050, 12}, {127, 1049, 1047, 5}, {119, 1052, 1047, 6},
      {127, 1075, 1074, 2}, {119, 1076, 1072, 2}, {127, 1072, 1076, 1},
      // output panels: background, Tecplot switch, the command and its hidden button
      {117, 1006, 1005, 2}, {128, 1091, 1090, 2}, {128, 1090, 1091, 1}, {117, 1023, 1069, 1},
      {128, 1069, 1023, 2},
      // unit selector and force panels: units, displayed half
      {129, 1023, 1005, 3}, {121, 1023, 1005, 3}, {134, 1006, 1023, 2}, {157, 1023, 1006, 3},
      {158, 1091, 1069, 3}, {156, 1090, 1069, 2}, {126, 1023, 1005, 3}, {130, 1006, 1005, 2},
      {159, 1023, 1006, 3}, {161, 1006, 1005, 2},
      // point-query panels and the reference dialogs
      {125, 1006, 1005, 2}, {142, 1005, 1006, 1}, {136, 1006, 1005, 2}, {138, 1006, 1005, 2}};
  for (const Case& c : cases) {
    Dialog d(dialog_template(c.dialog));
    d.set_radio(c.on);
    EXPECT_EQ(d.read_radio(c.read_via), c.expected) << "dialog " << c.dialog << " button " << c.on;
  }
}

TEST(PanelTemplates, HiddenButtonTurnsItsCommandOff) {
  for (int32_t n : {117, 128}) {
    Dialog d(dialog_template(n));
    d.set_radio(1023);
    d.set_radio(1069);
    EXPECT_FALSE(d.on_at(d.index_of(1023))) << n;
    d.set_radio(1005);  // the background pair is a group of its own
    EXPECT_TRUE(d.on_at(d.index_of(1069))) << n;
  }
}

// Every in-run template exists; the panels have no caption, the modal dialogs have; the
// members of a family differ in their texts.
TEST(PanelTemplates, EveryInRunTemplateIsThere) {
  for (int32_t n = 117; n <= 161; ++n) {
    if (n == 137 || (n >= 143 && n <= 155)) continue;  // start-up and wizard dialogs
    const DialogTemplate& t = dialog_template(n);
    EXPECT_GT(t.controls.size(), 3u) << n;
    EXPECT_EQ(t.caption.empty(), n != 136 && n != 138) << n;
  }
  struct Case { int32_t dialog, field; const char* text; } cases[] = {
      {121, 1018, "N"}, {135, 1018, "lbf"}, {134, 1011, "Drag Coefficient"}, {133, 1023, "per foot width"},
      {132, 1018, "Reference length"}, {161, 1018, "Reference length"}, {130, 1056, "Reference Area"},
      {141, 1016, "p= nkT (lbf/sq ft)"}, {140, 1011, "x Position Ratio"}, {128, 1089, "Screen  W#.BMP"}};
  for (const Case& c : cases) {
    Dialog d(dialog_template(c.dialog));
    EXPECT_EQ(d.read_text(c.field), c.text) << c.dialog;
  }
}

}  // namespace
}  // namespace kolv
