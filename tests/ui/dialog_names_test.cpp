// The names of dialogs and fields that the program reads and fills stand for controls of
// the kind the program expects, in every dialog they are used with.
#include <gtest/gtest.h>

#include <vector>

#include "ui/dialogs/run_templates.h"
#include "ui/displays/selector_templates.h"
#include "ui/panels/panel_templates.h"
#include "ui/toolkit/toolkit.h"
#include "ui/wizard/wizard_templates.h"

namespace kolv {
namespace {

using K = ControlKind;

// Copies a family of dialog numbers into a vector, so that it can fill the dialog list of a table
// row below, which a plain array cannot. The parameter is a reference to an array of exactly
// three, so a family that grows or shrinks stops compiling here instead of being read short or
// past its end.
std::vector<int32_t> members(const int32_t (&family)[3]) { return {family[0], family[1], family[2]}; }

// Each table row stands for a product: every field of the row must be found, with the row's kind,
// in every dialog of the row. A name whose number is absent from a dialog and a name that meets a
// control of another kind there fail alike.
TEST(DialogNames, NamedFieldsAreControlsOfTheirKind) {
  // Small and large layouts are listed together because the same field names are looked up in
  // both; a name that fits only one of them fails for the other.
  const std::vector<int32_t> selectors = {DLG_FLOW_SELECTOR_SMALL, DLG_FLOW_SELECTOR_LARGE};
  const std::vector<int32_t> surface_selectors = {DLG_SURFACE_SELECTOR_SMALL, DLG_SURFACE_SELECTOR_LARGE};
  const std::vector<int32_t> outputs = {DLG_OUTPUT_SMALL, DLG_OUTPUT_LARGE};
  // Only small_forces and queries start with three dialogs here; forces starts empty and is filled
  // by the loop below.
  std::vector<int32_t> forces, small_forces = members(DLG_FORCE_SMALL_OPEN), queries = members(DLG_QUERY_SMALL);
  // The loop runs over pointers to whole arrays, so each family keeps its length in its type; *f
  // then decays to the first element and *f + 3 is one past the last. Five families of three give
  // 15 dialogs, and a new force family has to be added to this list to be checked.
  for (const auto* f : {&DLG_FORCE_SMALL_OPEN, &DLG_FORCE_SMALL_SYMMETRIC, &DLG_FORCE_LARGE_OPEN,
                        &DLG_FORCE_LARGE_AXIAL, &DLG_FORCE_LARGE_SYMMETRIC})
    forces.insert(forces.end(), *f, *f + 3);
  // Adds the second small family, making six dialogs. The large families stay out because
  // FORCE_UNITS_SI is looked up in the small ones only.
  for (int32_t n : DLG_FORCE_SMALL_SYMMETRIC) small_forces.push_back(n);
  for (int32_t n : DLG_QUERY_LARGE) queries.push_back(n);
  // The symmetric section dialogs are not in this list: their rows look up SECTION_SYMMETRIC_YMAX
  // as the upper limit and no SECTION_YMIN.
  const std::vector<int32_t> sections = {DLG_SECTION_SI, DLG_SECTION_US};
  // The arc dialogs belong here as well as in rows of their own, since POINT_X and POINT_Y are
  // looked up in them too.
  const std::vector<int32_t> points = {DLG_INITIAL_POINT_SI, DLG_INITIAL_POINT_US, DLG_FINAL_POINT_SI,
                                       DLG_FINAL_POINT_US,   DLG_ARC_SI,           DLG_ARC_US};
  // These dialogs share the first two choice buttons; CHOICE_THIRD has a separate row for
  // DLG_SEGMENT_TYPE alone.
  const std::vector<int32_t> choices = {DLG_CREATE_OR_MODIFY, DLG_FLOW_TYPE, DLG_FLOW_SYMMETRY, DLG_SEGMENT_TYPE,
                                        DLG_DATA_COMPLETE, DLG_POINT_ORDER};
  // A row holds one kind, so fields of different kinds in one dialog need several rows, and a
  // field that only some of the dialogs have needs a row with a shorter list. For example, the
  // check boxes of outputs make 2 x 3 = 6 lookups, while OUT_SCREEN_IMAGE is listed for
  // DLG_OUTPUT_LARGE only. A row that names titles of two dialogs, such as DEFINITION_TITLE and
  // SEGMENT_TYPE_TITLE, passes only if both numbers are found in both dialogs.
  const struct Case {
    std::vector<int32_t> dialogs;
    K kind;
    std::vector<int32_t> fields;
  } cases[] = {
      {{DLG_RUN_TYPE}, K::Radio, {RUN_TYPE_CONTINUE}},
      {{DLG_PROGRAM_OPTIONS}, K::Radio, {OPT_METRIC, OPT_US, OPT_SET_NEW_DATA}},
      {{DLG_PROGRAM_OPTIONS}, K::RealField, {OPT_OXYGEN, OPT_NITROGEN, OPT_ATOMIC_OXYGEN}},
      {{DLG_PROGRAM_OPTIONS}, K::IntSpin, {OPT_CELL_HEIGHT_REDUCTION}},
      {{DLG_INFORMATION_CHOICE}, K::Radio, {INFO_DSMC_METHOD}},
      {{DLG_DSMC_METHOD, DLG_DSMC_FAQ, DLG_KOLV_PROGRAM, DLG_KOLV_FAQ}, K::ExitButton, {OK_BUTTON}},
      {{DLG_NONSTANDARD_OPTIONS}, K::Radio, {NONSTANDARD_USE}},
      {selectors, K::Radio,
       {FLOW_FIRST_PROPERTY, FLOW_VIBRATIONAL_T, FLOW_PRESSURE, FLOW_LINEAR, FLOW_CLEAR_STREAMLINES,
        FLOW_STREAMLINES_IDLE}},
      {selectors, K::IntSpin, {FLOW_SPECIES_SPIN, FLOW_COLOUR_MAP_SPIN}},
      {surface_selectors, K::Radio,
       {SURFACE_NUMBER_FLUX, SURFACE_ADIABATIC_T, SURFACE_PRESSURE, SURFACE_LINEAR, SURFACE_HEAT_NET,
        SURFACE_HEAT_ALL}},
      {surface_selectors, K::IntSpin, {SURFACE_NUMBER_SPIN, SURFACE_SPECIES_SPIN}},
      {surface_selectors, K::Text, {SURFACE_NUMBER_LABEL}},
      {outputs, K::CheckBox, {OUT_FLOW_IMAGE, OUT_SURFACE_IMAGE, OUT_LOG}},
      {outputs, K::Radio, {OUT_BLACK, OUT_OUTPUT, OUT_IDLE}},
      {outputs, K::IntField, {OUT_FILE_NUMBER}},
      {{DLG_OUTPUT_LARGE}, K::CheckBox, {OUT_SCREEN_IMAGE}},
      {{DLG_OUTPUT_LARGE}, K::Radio, {OUT_TECPLOT_DISABLED, OUT_TECPLOT_ENABLED}},
      {{DLG_PROGRESSIVE_LOG}, K::RealField, {LOG_FLOW_TIME, LOG_WORST_SEPARATION, LOG_SAMPLE_START_TIME}},
      {{DLG_PROGRESSIVE_LOG}, K::IntField, {LOG_MOLECULES, LOG_SAMPLE_START_COUNT, LOG_SAMPLES, LOG_ROUNDOFF_REMOVALS}},
      {{DLG_PROGRESSIVE_LOG}, K::DoubleField,
       {LOG_MOVES, LOG_COLLISIONS, LOG_SURFACE_HITS, LOG_ENTERED, LOG_REACTIONS}},
      {{DLG_PROGRESSIVE_LOG}, K::IntSpin, {LOG_REACTION_TYPE}},
      {{DLG_PROGRESSIVE_LOG}, K::Text, {LOG_TYPE_LABEL, LOG_REACTIONS_LABEL}},
      {{DLG_PROGRESSIVE_LOG}, K::MessageField, {LOG_MESSAGE_LINE}},
      {{DLG_UNIT_SELECTOR}, K::Radio, {UNITS_SI}},
      {forces, K::RealField, {FORCE_DRAG}},
      {forces, K::IntSpin, {FORCE_SURFACE_SPIN}},
      {forces, K::Text, {FORCE_SURFACE_LABEL}},
      {small_forces, K::Radio, {FORCE_UNITS_SI}},
      {members(DLG_FORCE_SMALL_SYMMETRIC), K::Radio, {FORCE_UPPER_HALF_SMALL}},
      {members(DLG_FORCE_LARGE_AXIAL), K::Radio, {FORCE_UPPER_HALF_LARGE}},
      {members(DLG_FORCE_LARGE_SYMMETRIC), K::Radio, {FORCE_UPPER_HALF_LARGE}},
      {members(DLG_FORCE_SMALL_OPEN), K::RealField, {FORCE_LIFT, FORCE_MOMENT}},
      {members(DLG_FORCE_LARGE_OPEN), K::RealField, {FORCE_LIFT, FORCE_MOMENT}},
      {{DLG_FORCE_LARGE_OPEN[2], DLG_FORCE_LARGE_AXIAL[2]}, K::RealField, {FORCE_REFERENCE}},
      {{DLG_CHARACTERISTIC_AREA, DLG_CHARACTERISTIC_LENGTH}, K::RealField, {REFERENCE_ENTRY}},
      {{DLG_CHARACTERISTIC_AREA, DLG_CHARACTERISTIC_LENGTH}, K::Radio, {REFERENCE_METRIC}},
      {queries, K::RealField,
       {QUERY_X, QUERY_Y, QUERY_U, QUERY_V, QUERY_MACH, QUERY_PRESSURE, QUERY_NUMBER_DENSITY, QUERY_DENSITY,
        QUERY_T_TRANSLATIONAL, QUERY_T_ROTATIONAL, QUERY_T_VIBRATIONAL, QUERY_T_OVERALL}},
      {queries, K::Text, {QUERY_T_VIBRATIONAL_LABEL}},
      {members(DLG_QUERY_LARGE), K::RealField, {QUERY_SPECIES_PERCENT, QUERY_SEPARATION_RATIO}},
      {members(DLG_QUERY_LARGE), K::IntSpin, {QUERY_SPECIES_SPIN}},
      {members(DLG_QUERY_LARGE), K::Radio, {QUERY_TYPED_POINT, QUERY_CLICKED_POINT}},
      {choices, K::Radio, {CHOICE_FIRST, CHOICE_SECOND}},
      {{DLG_SEGMENT_TYPE}, K::Radio, {CHOICE_THIRD}},
      {{DLG_MEMORY}, K::RealField, {MEMORY_MEGABYTES}},
      {sections, K::RealField, {SECTION_XMIN, SECTION_XMAX, SECTION_YMIN, SECTION_YMAX}},
      {{DLG_SECTION_SYMMETRIC_SI, DLG_SECTION_SYMMETRIC_US}, K::RealField,
       {SECTION_XMIN, SECTION_XMAX, SECTION_SYMMETRIC_YMAX}},
      {{DLG_SURFACE_COUNT}, K::IntSpin, {SURFACE_COUNT_SPIN}},
      {{DLG_SURFACE_DEFINITION}, K::IntSpin, {SEGMENT_COUNT_SPIN}},
      {{DLG_SURFACE_DEFINITION}, K::Radio, {SEGMENTS_ONE_BY_ONE}},
      {{DLG_SURFACE_DEFINITION, DLG_SEGMENT_TYPE}, K::MessageField, {DEFINITION_TITLE, SEGMENT_TYPE_TITLE}},
      {points, K::RealField, {POINT_X, POINT_Y}},
      {{DLG_INITIAL_POINT_SI, DLG_FINAL_POINT_US}, K::MessageField, {INITIAL_POINT_TITLE, FINAL_POINT_TITLE}},
      {{DLG_ARC_SI, DLG_ARC_US}, K::MessageField, {ARC_TITLE, ARC_SENSE, ARC_START}},
      {{DLG_ARC_SI, DLG_ARC_US}, K::RealField, {ARC_CENTRE_X, ARC_CENTRE_Y}},
      {{DLG_SURFACE_PROPERTIES_SI, DLG_SURFACE_PROPERTIES_US}, K::MessageField, {PROPERTIES_TITLE}},
      {{DLG_SURFACE_PROPERTIES_SI, DLG_SURFACE_PROPERTIES_US}, K::Radio,
       {WALL_SET_TEMPERATURE, WALL_ADIABATIC, WALL_SPECULAR}},
      {{DLG_SURFACE_PROPERTIES_SI, DLG_SURFACE_PROPERTIES_US}, K::RealField, {WALL_TEMPERATURE}},
      {{DLG_STREAM_SI, DLG_STREAM_US}, K::RealField,
       {STREAM_ENTRY_DENSITY, STREAM_ENTRY_TEMPERATURE, STREAM_ENTRY_U, STREAM_ENTRY_V, STREAM_MEAN_FREE_PATH_ESTIMATE,
        STREAM_MACH_ESTIMATE, STREAM_REYNOLDS_ESTIMATE}},
      {{DLG_STREAM_SI, DLG_STREAM_US}, K::Radio, {STREAM_OK, STREAM_TYPING}},
  };
  for (const Case& c : cases)
    for (int32_t n : c.dialogs)
      for (int32_t field : c.fields) {
        // A dialog number without a template does not count as a missing field: the lookup throws
        // FatalError, which ends the test at that row.
        const std::vector<ControlTemplate>& controls = dialog_template(n).controls;
        bool found = false;
        // Number and kind must match on the same control. Testing them separately would let a
        // label with the right number and a button with another number pass together.
        for (const ControlTemplate& t : controls) found = found || (t.field == field && t.kind == c.kind);
        // EXPECT instead of ASSERT lets the loops go on, so one run lists every mismatch. The
        // message gives numbers, which have to be traced back to the names in the table.
        EXPECT_TRUE(found) << "dialog " << n << " field " << field;
      }
}

}  // namespace
}  // namespace kolv
