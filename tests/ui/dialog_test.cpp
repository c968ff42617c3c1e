/*
 * Checks how a dialog built from a template keeps and returns the state of its controls: which
 * radio button is on, what the numeric fields hold and which entries are refused. Most tests make
 * a Dialog from the small template of grouped(), change it through the setters and read it back by
 * field number; others use the program's own templates. Refusal is separate from reading:
 * refused_field finds the first bad entry and entry_refusal words the message for it, while the
 * read functions convert whatever text is there.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "ui/toolkit/dialog.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {
namespace {

ControlTemplate control(int32_t field, ControlKind kind, bool group, const char* text = "") {
  ControlTemplate c;
  c.field = field;
  c.kind = kind;
  c.group_start = group;
  c.text = text;
  return c;
}

// Two groups: the first holds a spin between its buttons, the second starts at a label.
DialogTemplate grouped() {
  DialogTemplate t;
  t.number = 900;
  // The first group needs no start mark because it begins with the dialog; control 13 ends it by
  // starting the next. Fields 11 and 16 have preset text for the reading tests.
  t.controls = {control(10, ControlKind::Radio, false), control(11, ControlKind::IntSpin, false, "5"),
                control(12, ControlKind::Radio, false), control(13, ControlKind::Text, true),
                control(14, ControlKind::Radio, false), control(15, ControlKind::Radio, false),
                control(16, ControlKind::IntField, false, "7"), control(17, ControlKind::RealField, false),
                control(18, ControlKind::DoubleField, false)};
  return t;
}

TEST(DialogRadio, PositionCountsEveryControlOfTheStretchAndASpinAsTwo) {
  const DialogTemplate t = grouped();
  // In the first group button 10 is at 1, the spin takes 2 and 3, and button 12 is at 4. In the
  // second the label takes 1, so 14 is at 2 and 15 at 3. Any control of the group serves to read
  // it, even the spin or the label.
  struct Case { int32_t on, read_via, expected; } cases[] = {
      {10, 10, 1}, {12, 10, 4}, {12, 11, 4}, {14, 15, 2}, {15, 13, 3}};
  for (const Case& c : cases) {
    Dialog d(t);
    d.set_radio(c.on);
    EXPECT_EQ(d.read_radio(c.read_via), c.expected) << "button " << c.on;
  }
}

TEST(DialogRadio, SwitchingOnTurnsOffOnlyItsOwnGroup) {
  const DialogTemplate t = grouped();
  Dialog d(t);
  // With no button on, the position is 0, which no button can have.
  EXPECT_EQ(d.read_radio(10), 0);
  d.set_radio(12);
  d.set_radio(15);
  d.set_radio(10);
  EXPECT_FALSE(d.on_at(d.index_of(12)));
  EXPECT_EQ(d.read_radio(10), 1);
  // Button 15 is still on although 10 was switched on after it, as they are in different groups.
  EXPECT_EQ(d.read_radio(14), 3);
}

TEST(DialogRadio, RunTemplatesReadTheirChoicesFromOne) {
  // The position depends on the dialog, not on the button's number: 1069 reads as 1 in dialog 116,
  // 2 in 137 and 4 in 151.
  struct Case { int32_t dialog, on, read_via, expected; } cases[] = {
      {116, 1069, 1069, 1}, {116, 1074, 1069, 5}, {116, 1075, 1090, 6},
      {137, 1005, 1005, 1}, {137, 1006, 1005, 2}, {137, 1023, 1069, 1}, {137, 1069, 1023, 2},
      {151, 1069, 1005, 4}, {162, 1023, 1005, 3}};
  for (const Case& c : cases) {
    Dialog d(dialog_template(c.dialog));
    d.set_radio(c.on);
    EXPECT_EQ(d.read_radio(c.read_via), c.expected) << "dialog " << c.dialog << " button " << c.on;
  }
  // The two radio pairs of the options dialog are separate groups.
  Dialog d(dialog_template(137));
  d.set_radio(1006);
  d.set_radio(1069);
  EXPECT_EQ(d.read_radio(1005), 2);
  EXPECT_EQ(d.read_radio(1023), 2);
}

TEST(DialogFields, BlankNumericFieldsReadAsMinus999) {
  const DialogTemplate t = grouped();
  Dialog d(t);
  EXPECT_EQ(d.read_int(16), 7);  // preset
  EXPECT_EQ(d.read_int(11), 5);
  for (const char* blank : {"", "   "}) {
    d.set_text(16, blank);
    d.set_text(17, blank);
    d.set_text(18, blank);
    EXPECT_EQ(d.read_int(16), BLANK_FIELD);
    EXPECT_EQ(d.read_real(17), -999.0f);
    EXPECT_EQ(d.read_double(18), -999.0);
  }
}

// A numeric field holds a number or nothing: any other text is refused with the
// dialog's caption, the field's label and what the field expects.
TEST(DialogFields, TextThatIsNoNumberIsRefusedNamingTheField) {
  // For a real field "inf" and the overflowing "1e999" are refused although they look numeric; for
  // an integer field so are a fraction and twenty digits, which exceed 64 bits.
  const struct {
    const char* text;
    bool integer, accepted;
  } cases[] = {
      {"", false, true},      {"  ", false, true},    {" 1.5 ", false, true}, {"-2.5E-3", false, true},
      {"abc", false, false},  {"1,5", false, false},  {"1.5x", false, false}, {"1 2", false, false},
      {"inf", false, false},  {"1e999", false, false}, {"7", true, true},     {"1.5", true, false},
      {"99999999999999999999", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(numeric_entry(c.text, c.integer), c.accepted) << "\"" << c.text << "\"";

  DialogTemplate t;
  t.number = 901;
  t.caption = "Working Section Size";
  ControlTemplate label = control(20, ControlKind::Text, true, "Minimum x coordinate");
  ControlTemplate field = control(21, ControlKind::RealField, false, "0.5");
  ControlTemplate spin = control(22, ControlKind::IntSpin, false, "1");
  // The label shares its y with field 21 and stands to its left, so the refusal can quote it. The
  // spin has no label on its row and is named by number.
  label.x = 5, field.x = 100, spin.x = 100;
  label.y = field.y = 10, spin.y = 40;
  label.h = field.h = spin.h = 12;
  t.controls = {label, field, spin};
  Dialog d(t);
  EXPECT_EQ(d.refused_field(), d.size());
  d.set_text(21, "abc");
  // The result is an index into the controls, not a field number, and size() means that nothing is
  // refused. ASSERT stops here because the index is used next.
  ASSERT_EQ(d.refused_field(), 1u);
  EXPECT_EQ(d.entry_refusal(1), "\"Working Section Size\", \"Minimum x coordinate\": \"abc\" is not a number; a number "
                                "is expected, with a decimal point (such as 1.5 or 2.5E-3)");
  d.enable(21, false);  // a disabled field is not read
  EXPECT_EQ(d.refused_field(), d.size());
  d.set_text(22, "two");
  ASSERT_EQ(d.refused_field(), 2u);
  EXPECT_EQ(d.entry_refusal(2), "\"Working Section Size\", field 22: \"two\" is not a number; a whole number is expected");
}

TEST(DialogFields, ValuesRoundTripThroughTheirText) {
  const DialogTemplate t = grouped();
  Dialog d(t);
  d.set_int(16, -42);
  EXPECT_EQ(d.read_text(16), "-42");
  d.set_real(17, 20.0);
  EXPECT_EQ(d.read_text(17), "20.0");
  EXPECT_EQ(d.read_real(17), 20.0f);
  d.set_text(17, " 2.5e3 ");
  EXPECT_EQ(d.read_real(17), 2500.0f);
  // The format asks for seven characters with three decimals, hence the two leading blanks, which
  // reading back ignores.
  d.set_double(18, 0.125, "(F7.3)");
  EXPECT_EQ(d.read_text(18), "  0.125");
  EXPECT_EQ(d.read_double(18), 0.125);
  // Reading cuts the fraction off; refusing such text in an integer field is left to
  // numeric_entry.
  d.set_text(16, "12.9");
  EXPECT_EQ(d.read_int(16), 12);
}

TEST(DialogFields, EnablingAndCheckBoxesAndUnknownFields) {
  const DialogTemplate t = grouped();
  Dialog d(t);
  EXPECT_TRUE(d.enabled(16));
  d.enable(16, false);
  EXPECT_FALSE(d.enabled(16));
  const uint64_t before = d.revision();
  d.set_text(17, "1");
  EXPECT_GT(d.revision(), before);
  // An unknown field number throws, so it cannot be mistaken for a blank field.
  EXPECT_THROW(d.read_int(999), FatalError);
  EXPECT_THROW(dialog_template(1), FatalError);
}

}  // namespace
}  // namespace kolv
