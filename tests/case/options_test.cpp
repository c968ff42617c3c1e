/*
 * Checks how the program options are read from a small file, validated and written back.
 * `load_options` fills an Options from the file and returns an empty string or a notice; on a
 * missing or unreadable file it falls back to the standard values. Writing differs between the
 * two: an unreadable file is replaced during the load, a missing one waits for `keep_options`. The
 * tests share the temporary folder, so each uses its own file name and clears what an earlier run
 * may have left where that matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "case/options.h"

namespace kolv {
namespace {

// A file that can't be opened gives an empty string, the same as an empty file.
std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A missing file gets the standard values; the file is written only when the run keeps
// them, and a file that is there is never overwritten by keep_options.
TEST(ProgramOptions, MissingFileGetsTheStandardValuesAndIsWrittenWhenKept) {
  std::string path = ::testing::TempDir() + "KOLV_options_test.CFG";
  // A file left by an earlier run would be read instead of counting as missing.
  std::remove(path.c_str());
  Options o;
  // Values that differ from the standard ones show that the load resets every option, not just
  // those that were unset.
  o.UNIT_SYSTEM = Units::US;
  o.CELL_HEIGHT_REDUCTION = 7;
  EXPECT_EQ(load_options(o, path), "");
  EXPECT_TRUE(options_are_standard(o));
  EXPECT_FALSE(std::ifstream(path).good());
  keep_options(o, path);
  EXPECT_EQ(read_all(path), "           1    20.0000        80.0000        0.00000               1\n");
  // The options now differ from the file, so unchanged contents prove that the second call wrote
  // nothing.
  o.UNIT_SYSTEM = Units::US;
  keep_options(o, path);
  EXPECT_EQ(read_all(path), "           1    20.0000        80.0000        0.00000               1\n");
}

// An unreadable KOLV.CFG is kept as KOLV.CFG.BAD, named in the notice with its line,
// item and value, and the standard values take its place.
TEST(ProgramOptions, UnreadableFileIsKeptAndReplacedByTheStandardValues) {
  // `notice` is a part of the expected message; the file name and the place of the kept copy are
  // checked separately for each case.
  struct Case {
    const char* contents;
    const char* notice;
  } cases[] = {
      {"garbage\n", "line 1: expected the unit system from 1 to 3 (the file ends before it)"},
      {"1 20.0\n", "line 1: expected the unit system from 1 to 3 (the file ends before it)"},
      {"", "is empty: expected the unit system from 1 to 3"},
      {"4 20 80 0 1\n", "line 1: expected the unit system from 1 to 3 (found 4)"},
      {"1 1000000 80 0 1\n", "line 1: expected the percentage of O2 from 0 to 100 (found 0.100000E+07)"},
      {"1 -5 105 0 1\n", "line 1: expected the percentage of O2 from 0 to 100 (found -5.00000)"},
      {"1 20 70 0 1\n", "expected percentages of O2, N2 and atomic O that total 100 (found 20.0000 + 70.0000 + "
                         "0.00000 = 90.0000)"},
      {"1 20 80 0 -3\n", "expected the surface cell height reduction factor from 1 to 20 (found -3)"},
      {"1 20 80 0 1 7\n", "expected the unit system from 1 to 3 (a value alone, found \"7\" after it on its line)"},
      {"1 20,5 79.5 0 1\n", "total 100 (found 20.0000 + 5.00000 + 79.5000 = 104.500)"},  // a decimal comma
  };
  const std::string path = ::testing::TempDir() + "KOLV_options_bad.CFG";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    // Without this, the copy from the case before could pass for the new one.
    std::remove((path + ".BAD").c_str());
    // The unnamed stream closes at the end of the statement, so the contents are on disk before
    // the load.
    std::ofstream(path) << c.contents;
    Options o;
    o.UNIT_SYSTEM = Units::US;
    const std::string notice = load_options(o, path);
    EXPECT_NE(notice.find(path), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_NE(notice.find("kept as " + path + ".BAD"), std::string::npos) << notice;
    EXPECT_TRUE(options_are_standard(o));
    EXPECT_EQ(read_all(path + ".BAD"), c.contents);
    EXPECT_EQ(read_all(path), "           1    20.0000        80.0000        0.00000               1\n");
  }
}

TEST(ProgramOptions, ReadsValuesSpreadOverLinesWithCommas) {
  std::string path = ::testing::TempDir() + "KOLV_options_test2.CFG";
  // Commas, blanks and line ends all separate values, and 21 + 78.5 + 0.5 meets the required total
  // of 100. For the same reason a decimal comma splits a number: 20,5 is read as 20 and 5.
  std::ofstream(path) << "2, 21.0\n 78.5 0.5\n 4\n";
  Options o;
  EXPECT_EQ(load_options(o, path), "");
  EXPECT_EQ(o.UNIT_SYSTEM, Units::US);
  EXPECT_FLOAT_EQ(o.OXYGEN_PERCENT, 21.0f);
  EXPECT_FLOAT_EQ(o.NITROGEN_PERCENT, 78.5f);
  EXPECT_FLOAT_EQ(o.ATOMIC_OXYGEN_PERCENT, 0.5f);
  EXPECT_EQ(o.CELL_HEIGHT_REDUCTION, 4);
  EXPECT_FALSE(options_are_standard(o));
}

TEST(ProgramOptions, Validation) {
  // Any factor outside 1 to 20 becomes 20, even one below the range; it doesn't move to the nearer
  // limit.
  EXPECT_EQ(clamp_reduction_factor(0), 20);
  EXPECT_EQ(clamp_reduction_factor(-3), 20);
  EXPECT_EQ(clamp_reduction_factor(21), 20);
  EXPECT_EQ(clamp_reduction_factor(1), 1);
  EXPECT_EQ(clamp_reduction_factor(20), 20);
  EXPECT_TRUE(percentages_valid(20, 80, 0));
  // The total may miss 100 by rounding: 100.0003 passes, while 100.01 below doesn't.
  EXPECT_TRUE(percentages_valid(20.0005f, 79.9998f, 0));
  EXPECT_FALSE(percentages_valid(20, 70, 0));
  EXPECT_FALSE(percentages_valid(20, 80, 0.01f));
  Options o;
  EXPECT_TRUE(options_are_standard(o));
  o.UNIT_SYSTEM = Units::US;  // US units count as non-standard
  EXPECT_FALSE(options_are_standard(o));
}

}  // namespace
}  // namespace kolv
