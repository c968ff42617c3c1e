#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "case/options.h"

namespace kolv {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ProgramOptions, MissingOrUnreadableFileGetsTheStandardValues) {
  for (const char* contents : {static_cast<const char*>(nullptr), "garbage\n", "1 20.0\n"}) {
    std::string path = ::testing::TempDir() + "KOLV_options_test.CFG";
    std::remove(path.c_str());
    if (contents) std::ofstream(path) << contents;
    Options o;
    o.UNIT_SYSTEM = 2;
    o.CELL_HEIGHT_REDUCTION = 7;
    load_options(o, path);
    EXPECT_TRUE(options_are_standard(o));
    EXPECT_EQ(read_all(path), "           1    20.0000        80.0000        0.00000               1\n");
  }
}

TEST(ProgramOptions, ReadsValuesSpreadOverLinesWithCommas) {
  std::string path = ::testing::TempDir() + "KOLV_options_test2.CFG";
  std::ofstream(path) << "2, 21.0\n 78.5 0.5\n 4\n";
  Options o;
  load_options(o, path);
  EXPECT_EQ(o.UNIT_SYSTEM, 2);
  EXPECT_FLOAT_EQ(o.OXYGEN_PERCENT, 21.0f);
  EXPECT_FLOAT_EQ(o.NITROGEN_PERCENT, 78.5f);
  EXPECT_FLOAT_EQ(o.ATOMIC_OXYGEN_PERCENT, 0.5f);
  EXPECT_EQ(o.CELL_HEIGHT_REDUCTION, 4);
  EXPECT_FALSE(options_are_standard(o));
}

TEST(ProgramOptions, Validation) {
  EXPECT_EQ(clamp_reduction_factor(0), 20);
  EXPECT_EQ(clamp_reduction_factor(-3), 20);
  EXPECT_EQ(clamp_reduction_factor(21), 20);
  EXPECT_EQ(clamp_reduction_factor(1), 1);
  EXPECT_EQ(clamp_reduction_factor(20), 20);
  EXPECT_TRUE(percentages_valid(20, 80, 0));
  EXPECT_TRUE(percentages_valid(20.0005f, 79.9998f, 0));
  EXPECT_FALSE(percentages_valid(20, 70, 0));
  EXPECT_FALSE(percentages_valid(20, 80, 0.01f));
  Options o;
  EXPECT_TRUE(options_are_standard(o));
  o.UNIT_SYSTEM = 2;  // US units count as non-standard
  EXPECT_FALSE(options_are_standard(o));
}

}  // namespace
}  // namespace kolv
