#pragma once
// The dialogs of the start of an execution (templates_run.cpp): the kind of run, the
// program options, the choice and display of the information texts, and the question
// about non-standard options; the names of their dialogs and of the fields the program
// reads or fills.
#include <cstdint>

#include "ui/toolkit/templates.h"

namespace kolv {

// Run Type: the group of the six run kinds, in order, starts at RUN_TYPE_CONTINUE.
constexpr int32_t DLG_RUN_TYPE = 116;
constexpr int32_t RUN_TYPE_CONTINUE = 1069;

// Program Options.
constexpr int32_t DLG_PROGRAM_OPTIONS = 137;
constexpr int32_t OPT_METRIC = 1005, OPT_US = 1006;  // the units of data entry
constexpr int32_t OPT_OXYGEN = 1007, OPT_NITROGEN = 1008, OPT_ATOMIC_OXYGEN = 1009;  // percentages
constexpr int32_t OPT_CELL_HEIGHT_REDUCTION = 1015;
// The pair "Set new Data for these Options", "Use Options with Current Data".
constexpr int32_t OPT_SET_NEW_DATA = 1023;

// Type of Information: the group of the four topics starts at INFO_DSMC_METHOD; the
// dialogs of the texts follow one another in the order of the topics.
constexpr int32_t DLG_INFORMATION_CHOICE = 151;
constexpr int32_t INFO_DSMC_METHOD = 1005;
constexpr int32_t DLG_DSMC_METHOD = 152, DLG_DSMC_FAQ = 153, DLG_KOLV_PROGRAM = 154, DLG_KOLV_FAQ = 155;

// Non-standard Program Options: the group Use, Restore, Review starts at NONSTANDARD_USE.
constexpr int32_t DLG_NONSTANDARD_OPTIONS = 162;
constexpr int32_t NONSTANDARD_USE = 1005;

// Run Type, Program Options, Type of Information, the information texts and the
// Non-standard Program Options.
void add_run_templates(TemplateTable& table);

}  // namespace kolv
