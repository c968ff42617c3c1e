/*
 * Checks the text layer: numbers laid out in fixed-width fields in the manner of Fortran, and
 * input read in free format. The layout functions return a single field, and TextWriter joins such
 * fields into records and saves them. TextReader goes the other way, taking values one by one and
 * turning bad input into a FatalError that names file, line and expected item.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/textio.h"

namespace kolv {
namespace {

// A value and its whole field, blanks included, since the columns of the output depend on them.
struct LayoutCase {
  double value;
  const char* expected;
};

TEST(DefaultLayout, Reals) {
  const LayoutCase cases[] = {
      {0.0, "    0.00000    "},
      {20.0, "    20.0000    "},
      {-20.0, "   -20.0000    "},
      {1.0, "    1.00000    "},
      {0.1, "   0.100000    "},
      {0.5, "   0.500000    "},
      {123456.0, "    123456.    "},
      {999999.0, "    999999.    "},
      {999999.7, "   0.100000E+07"},  // rounds to 1000000: exponent form
      {1000000.0, "   0.100000E+07"},
      {0.09999999, "   0.100000    "},  // rounds up to 0.1: fixed form
      {0.0999, "   0.999000E-01"},
      {1.0E20, "   0.100000E+21"},
      {-4.81E-26, "  -0.481000E-25"},
      {1.3806E-23, "   0.138060E-22"},
  };
  // The value is narrowed to single precision first. The form is chosen after rounding to six
  // digits: 999999.7 becomes 1000000 and needs an exponent, while 0.09999999 becomes 0.1 and
  // doesn't. Either form fills 15 columns; the fixed one leaves four blanks where the exponent
  // would stand.
  for (const auto& c : cases) EXPECT_EQ(layout_real(static_cast<float>(c.value)), c.expected) << c.value;
}

TEST(DefaultLayout, IntegersAndDoubles) {
  // Integers are set to the right in 12 columns, which holds the largest 32-bit value with blanks
  // to spare.
  EXPECT_EQ(layout_int(0), "           0");
  EXPECT_EQ(layout_int(-123), "        -123");
  EXPECT_EQ(layout_int(2147483647), "  2147483647");
  const LayoutCase cases[] = {
      {0.0, "    0.00000000000000     "},
      {1.5, "    1.50000000000000     "},
      {123456789012345.0, "    123456789012345.     "},
      {1.0E15, "   0.100000000000000D+016"},
      {0.05, "   0.500000000000000D-001"},
      {-2.5E-30, "  -0.250000000000000D-029"},
  };
  // Doubles take 25 columns and 15 digits, with a D and three digits in the exponent. The fixed
  // form ends at 1E15, where the digits before the point would exceed 15.
  for (const auto& c : cases) EXPECT_EQ(layout_double(c.value), c.expected) << c.value;
}

TEST(DefaultLayout, ItemsWrapBeforeColumn80) {
  // Fields are 15 columns wide, so the line grows from 21 to 36, 51 and 66. The fourth number
  // would reach 81 and moves whole to the next line.
  TextWriter w;
  w.put_text("The segment starts at");  // 21 characters
  w.put_real(1.0f);                     // ends at 36
  w.put_real(2.0f);                     // ends at 51
  w.put_real(3.0f);                     // ends at 66
  w.put_real(4.0f);                     // would end at 81: new line
  w.end_record();
  w.put_text(std::string(90, 'x'));     // a first item longer than a line stays put
  // The line already exceeds the limit, so the integer starts a new one.
  w.put_int(7);
  w.end_record();
  EXPECT_EQ(w.text(),
            "The segment starts at    1.00000        2.00000        3.00000    \n"
            "    4.00000    \n" +
                std::string(90, 'x') + "\n           7\n");
}

TEST(ExplicitFormats, Table) {
  // A number that doesn't fit its width becomes a row of stars, as 12345 does in I4. Integer
  // formats cut the fraction off towards zero: -7.9 gives -7. G formats use fixed form from 0.1 up
  // to the precision and keep four blanks for the exponent, so 2.0 in G10.3 has just six columns
  // for its digits.
  struct Case {
    double v;
    const char* format;
    const char* expected;
  } cases[] = {
      {42, "(I4)", "  42"},
      {12345, "(I4)", "****"},
      {-7.9, "(I4)", "  -7"},
      {1234567.0, "(F13.0)", "     1234567."},
      {2.5, "(F5.1)", "  2.5"},
      {-0.25, "(F6.2)", " -0.25"},
      {123.456, "(E11.3)", "  0.123E+03"},
      {-123.456, "(E10.3)", "-0.123E+03"},
      {-123.456, "(E9.3)", "-.123E+03"},
      {0.000123, "(E11.3)", "  0.123E-03"},
      {12.345, "(E14.5)", "   0.12345E+02"},
      {1.5, "(G12.6)", " 1.50000    "},
      {0.0, "(G12.6)", " 0.00000    "},
      {1.0E-5, "(G12.6)", "0.100000E-04"},
      {0.0012345, "(G10.3)", " 0.123E-02"},
      {2.0, "(G10.3)", "  2.00    "},
      {3.0E-7, "(G13.7)", "0.3000000E-06"},
      {1.0 / 0.0, "(G12.6)", "************"},  // no number: a field no reader takes for one
      {-1.0 / 0.0, "(E11.3)", "***********"},
      {0.0 / 0.0, "(F6.2)", "******"},
      {-0.4, "(G12.6)", "-.400000    "},  // the optional zero goes where it does not fit
      {-0.25, "(F4.2)", "-.25"},
      {-1.0E-5, "(G12.6)", "-.100000E-04"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fortran(c.v, c.format), c.expected) << c.v << " " << c.format;
  EXPECT_EQ(layout_real(std::numeric_limits<float>::infinity()), std::string(15, '*'));
  EXPECT_EQ(layout_double(std::numeric_limits<double>::quiet_NaN()), std::string(25, '*'));
  // A reader must reject a field of stars rather than take it for a value.
  EXPECT_FALSE(is_number_token("***************"));
}

// The file name is fixed, so at most one TempFile may exist at a time: a second would overwrite
// the file of the first and delete it on leaving.
class TempFile {
 public:
  explicit TempFile(const std::string& text) : path_(::testing::TempDir() + "kolv_textio_test.dat") {
    // The unnamed stream is closed when the statement ends, so a reader opened afterwards sees the
    // full text.
    std::ofstream(path_) << text;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(FreeFormatReader, SkipsTextLinesAndReadsValuesSpreadOverLines) {
  TempFile f(
      "Case title line\n"
      "  3 , 4.5\n"
      "\n"
      "The next value\n"
      "-1.25E+02\n"
      "1, 2\n"
      "3\n"
      "2.0D3\n");
  TextReader in(f.path());
  // `begin` opens a group whose values the `get_` calls may collect over several lines, passing
  // over blank and text lines. The `read_` calls take one value that has its line to itself.
  in.begin("a pair");
  EXPECT_EQ(in.get_int(), 3);
  EXPECT_FLOAT_EQ(in.get_real(), 4.5f);
  EXPECT_FLOAT_EQ(in.read_real("a real"), -125.0f);  // starts on a new line
  in.begin("three integers spread over lines");
  EXPECT_EQ(in.get_int(), 1);
  EXPECT_EQ(in.get_int(), 2);
  EXPECT_EQ(in.get_int(), 3);
  EXPECT_DOUBLE_EQ(in.read_double("a double"), 2000.0);
  in.finish();
}

TEST(FreeFormatReader, ErrorsNameFileLineAndExpectation) {
  // The comma cases turn on the blank: "1,5" is reported as a decimal comma, "1, 5" as a second
  // value. A long token is cut to 40 characters, here the 1 and 39 x, and unprintable bytes show
  // as question marks, so the message stays short and readable.
  struct Case {
    std::string text;
    bool as_int;
    std::string message_part;
  } cases[] = {
      {"1.5\n", true, ", line 1: expected the count (an integer, found \"1.5\")"},
      {"text only\n", false, ", line 1: expected the count (the file ends before it)"},
      {"12abc\n", false, ", line 1: expected the count (found \"12abc\")"},
      {"1,5\n", false, ", line 1: expected the count (a decimal point, found a comma in \"1,5\")"},
      {"-0,25E3\n", false, ", line 1: expected the count (a decimal point, found a comma in \"-0,25E3\")"},
      {"1, 5\n", false, ", line 1: expected the count (a value alone, found \"5\" after it on its line)"},
      {"0.5 m\n", false, ", line 1: expected the count (a value alone, found \"m\" after it on its line)"},
      {"", false, " is empty: expected the count (the file ends before it)"},
      {"1" + std::string(100000, 'x') + "\n", false,
       ", line 1: expected the count (found \"1" + std::string(39, 'x') + "...\")"},
      {"1e5\x01\x02\n", false, ", line 1: expected the count (found \"1e5??\")"},
  };
  for (const auto& c : cases) {
    TempFile f(c.text);
    TextReader in(f.path());
    try {
      if (c.as_int)
        in.read_int("the count");
      else
        in.read_real("the count");
      // The error may come from the read or from `finish`, so both stand inside the try.
      in.finish();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would end the test.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), f.path() + c.message_part);
    }
  }
  EXPECT_THROW(TextReader("/nonexistent/KOLV.DAT"), FatalError);
}

TEST(AtomicSave, ReplacesTheFileOrLeavesItAlone) {
  TempFile f("old contents\n");
  TextWriter w;
  w.put_int(5);
  ASSERT_TRUE(w.save(f.path()));
  std::ifstream in(f.path());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "           5");
  // Saving reports failure through its result, whereas opening a missing file for reading throws.
  // The caller must therefore check the returned value.
  EXPECT_FALSE(w.save("/nonexistent-folder/KOLV.CFG"));
}

}  // namespace
}  // namespace kolv
