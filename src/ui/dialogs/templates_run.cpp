// The dialogs of the start of an execution: the kind of run, the program options, the
// choice and display of the information texts, and the question about non-standard
// options. Positions and sizes are dialog units.
#include "ui/dialogs/run_templates.h"

namespace kolv {

// The four information texts (information_texts.cpp), paragraphs separated by blank lines.
const char* information_text(int32_t dialog);

namespace {

using K = ControlKind;

// The six run kinds in three rows of two, OK at the right.
DialogTemplate run_type() {
  return dialog(DLG_RUN_TYPE, "Run Type", 320, 29, {
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 256, 8, 48, 14),
      ctl(1069, K::Radio, "Continue the Current Run", true, 6, 1, 112, 9),
      ctl(1090, K::Radio, "Continue with New Sample", false, 124, 1, 112, 9),
      ctl(1091, K::Radio, "New Run with Existing Data", false, 6, 10, 112, 9),
      ctl(1073, K::Radio, "Set New or Modified Data", false, 124, 10, 112, 9),
      ctl(1074, K::Radio, "Reset the Program Options", false, 6, 19, 112, 9),
      ctl(1075, K::Radio, "About Program and Method", false, 124, 19, 112, 9),
  });
}

// Group marks: the unit pair is the first group; the percentages start a stretch without
// buttons; "Set new Data ..." starts the last group, so both pairs read 1 and 2.
DialogTemplate program_options() {
  return dialog(DLG_PROGRAM_OPTIONS, "Program Options", 130, 161, {
      ctl(1005, K::Radio, "Metric (SI)", true, 12, 13, 52, 10),
      ctl(1006, K::Radio, "Eng (US)", false, 68, 13, 52, 10),
      ctl(1007, K::RealField, "20.0", true, 62, 42, 54, 12),
      ctl(1008, K::RealField, "80.0", false, 62, 56, 54, 12),
      ctl(1009, K::RealField, "0.0", false, 62, 70, 54, 12),
      ctl(1013, K::Text, "Oxygen", false, 12, 44, 46, 8),
      ctl(1014, K::Text, "Nitrogen", false, 12, 58, 46, 8),
      ctl(1022, K::Text, "Atomic O", false, 12, 72, 46, 8),
      ctl(OK_BUTTON, K::ExitButton, "OK", false, 45, 143, 40, 14),
      ctl(1096, K::GroupBox, "Units for Data Entry", false, 5, 3, 120, 25),
      ctl(1098, K::GroupBox, "Gas Composition %", false, 5, 31, 120, 56),
      ctl(1102, K::GroupBox, "Surface Cell Height", false, 5, 90, 120, 25),
      ctl(1017, K::Text, "Reduce by Factor of", false, 12, 102, 70, 8),
      ctl(1015, K::IntSpin, "1", false, 84, 100, 32, 12),
      ctl(1023, K::Radio, "Set new Data for these Options", true, 8, 119, 118, 10),
      ctl(1069, K::Radio, "Use Options with Current Data", false, 8, 130, 118, 10),
  });
}

DialogTemplate information_choice() {
  return dialog(DLG_INFORMATION_CHOICE, "Type of Information", 160, 80, {
      ctl(1005, K::Radio, "The DSMC Method", true, 30, 6, 110, 11),
      ctl(1006, K::Radio, "FAQ about DSMC", false, 30, 19, 110, 11),
      ctl(1023, K::Radio, "The KOLV Program", false, 30, 32, 110, 11),
      ctl(1069, K::Radio, "FAQ about KOLV", false, 30, 45, 110, 11),
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 60, 61, 40, 14),
  });
}

DialogTemplate nonstandard_options() {
  return dialog(DLG_NONSTANDARD_OPTIONS, "Non-standard Program Options", 160, 80, {
      ctl(1005, K::Radio, "Use the Current Non-standard Options", true, 8, 8, 148, 11),
      ctl(1006, K::Radio, "Restore Options to the Standard Values", false, 8, 22, 148, 11),
      ctl(1023, K::Radio, "Review / Revise the Current Options", false, 8, 36, 148, 11),
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 60, 58, 40, 14),
  });
}

// An information text fills the dialog above its OK button at the lower right.
DialogTemplate information(int32_t number, const char* caption) {
  return dialog(number, caption, 520, 320, {
      ctl(1020, K::TextBox, information_text(number), true, 6, 6, 508, 286),
      ctl(OK_BUTTON, K::ExitButton, "OK", true, 470, 299, 44, 15),
  });
}

}  // namespace

void add_run_templates(TemplateTable& t) {
  add_template(t, run_type());
  add_template(t, program_options());
  add_template(t, information_choice());
  add_template(t, nonstandard_options());
  add_template(t, information(DLG_DSMC_METHOD, "The DSMC Method"));
  add_template(t, information(DLG_DSMC_FAQ, "Frequently Asked Questions about the DSMC Method"));
  add_template(t, information(DLG_KOLV_PROGRAM, "The KOLV Program"));
  add_template(t, information(DLG_KOLV_FAQ, "Frequently Asked Questions about the KOLV Program"));
}

}  // namespace kolv
