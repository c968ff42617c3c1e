// Broken case data files: one clear message naming the file, the line and what was
// expected, and every file already on disk left as it was.
#include <gtest/gtest.h>

#include <string>

#include "run/state.h"
#include "case_fixture.h"
#include "case/case_data.h"
#include "case/conversion.h"
#include "core/errors.h"
#include "core/textio.h"

namespace kolv {
namespace {

using test::read_text;
using test::replace_lines;
using test::ScratchDir;
using test::write_text;

// One row of a table of broken inputs. The line in the message is where the reader gives up, which
// need not be the line changed.
struct BadFile {
  const char* name;
  int first, count;  // lines replaced (count 0 with first 0: the file is missing)
  const char* replacement;
  // Searched for as a substring, so a row may stop before a part that varies, such as the memory
  // limit of the machine.
  const char* message;  // the message, or the part that names file, line and value
};

// Runs `action` and returns the fatal error's text ("" when none was raised).
template <class F>
std::string fatal_text(F&& action) {
  // Another type of exception is not caught here and fails the test by itself. The empty result
  // for no error fails too, at the caller's search for a message that is not empty.
  try {
    action();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

TEST(BadInput, BrokenKolvDat) {
  const BadFile cases[] = {
      {"missing file", 0, 0, "", "KOLV.DAT: cannot open the file for reading"},
      {"a value line that is not a number", 10, 1, "minus 0.4",
       "KOLV.DAT, line 10: expected the minimum x coordinate (a number, found \"minus\")"},
      {"a text line deleted", 9, 1, "",
       "KOLV.DAT, line 11: expected the side kind at minimum x coordinate (a number, found \"The\")"},
      {"a negative count", 33, 1, "-1",
       "KOLV.DAT, line 33: expected the number of surfaces from 0 to 10000 (found -1)"},
      {"an absurd count", 35, 1, "2000000",
       "KOLV.DAT, line 35: expected the number of segments on surface 1 from 1 to 1000000 (found 2000000)"},
      {"XMAX not above XMIN", 15, 1, "-0.4",
       "KOLV.DAT, line 15: expected the maximum x coordinate above the minimum x coordinate"},
      {"absurd memory", 6, 1, "1.0E6",
       "KOLV.DAT, line 6: expected the number of megabytes (for the memory of this machine) above 0 and at most"},
      {"an unknown segment type", 37, 1, "3", "KOLV.DAT, line 37: expected the type of segment 1 of surface 1"},
      {"a truncated file", 55, 8, "",
       "KOLV.DAT, line 54: expected the stream number density (the file ends before it)"},
      {"an arc starting at its centre", 44, 1, "0.0",
       "KOLV.DAT, line 50: expected the second point of segment 1 of surface 1 on the circle of radius 0.00000"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.first > 0)
      write_text(dir.file("KOLV.DAT"), replace_lines(test::example_cylinder(), c.first, c.count, c.replacement));
    // The conversion's output file exists beforehand, so a conversion that opened or truncated it
    // before its input was fully checked would be caught below.
    write_text(dir.file("VESKD.DAT"), "old data\n");
    State s;
    const std::string what = fatal_text([&] { convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT")); });
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
    EXPECT_EQ(read_text(dir.file("VESKD.DAT")), "old data\n");
  }
}

TEST(BadInput, BrokenVeskdDat) {
  // Lines of the cylinder's VESKD.DAT: 3 XMAX, 6 NX, 9 point count, 13 arc start,
  // 14 arc end, 19 layers, 30 gas option.
  const BadFile cases[] = {
      {"missing file", 0, 0, "", "VESKD.DAT: cannot open the file for reading"},
      {"a value line that is not a number", 6, 1, "twenty",
       "VESKD.DAT, line 6: expected the number of divisions in x (a number, found \"twenty\")"},
      {"XMAX not above XMIN", 3, 1, "-1.0", "VESKD.DAT, line 3: expected XMAX above XMIN = -0.400000 (found -1.00000)"},
      {"a negative YMIN of axially symmetric flow", 1, 4, "1\n0\n-0.4\n0.8\n-0.1",
       "VESKD.DAT, line 5: expected YMIN of an axially symmetric flow at least 0 (found -0.100000)"},
      {"an absurd point count", 9, 1, "2000000",
       "VESKD.DAT, line 9: expected the point count of surface 1 from 2 to 1000000 (found 2000000)"},
      {"a negative layer count", 19, 1, "-8",
       "VESKD.DAT, line 19: expected the number of cell layers of surface 1 from 1 to 1000 (found -8)"},
      {"an absurd species count", 30, 1, "0\n1000",
       "VESKD.DAT, line 31: expected the number of molecular species from 1 to 100 (found 1000)"},
      {"gas option 9", 30, 1, "9", "VESKD.DAT, line 30: expected the gas option from 0 to 7 (found 9)"},
      {"one rotational degree of freedom", 30, 1, "0\n1\n0\n0\n1.0\n4E-10\n273\n0.5\n4.65E-26\n1\n5",
       "VESKD.DAT, line 39: expected the rotational degrees of freedom of species 1: 0 (no rotation) or 2 to 10"},
      {"an arc end off its circle", 14, 1, "-0.2 , 0.0",
       "Line 1 arc segment 1 ends are not on circle centered at 0.00000 0.00000"},
      {"an arc starting at its centre", 13, 1, "0.0 , 0.0", "Line 1 arc segment 1 starts at its center"},
      {"coincident points", 9, 6, "3\n0\n0.1 , 0\n0.1 , 0\n-0.1 , 0",
       "surface 1 has a zero-length element: points 1 and 2 are both at 0.100000 , 0.00000"},
  };
  // The valid file is made once by the conversion, so the line numbers in the table depend on the
  // layout it writes. A change to that layout means renumbering the rows.
  ScratchDir source;
  write_text(source.file("KOLV.DAT"), test::example_cylinder());
  State converted;
  convert_case_data(converted, source.file("KOLV.DAT"), source.file("VESKD.DAT"));
  const std::string good = read_text(source.file("VESKD.DAT"));
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The missing-file row writes nothing here, so the reader meets a folder without VESKD.DAT.
    if (c.first > 0) write_text(dir.file("VESKD.DAT"), replace_lines(good, c.first, c.count, c.replacement));
    write_text(dir.file("VESKD.TXT"), "old summary\n");
    State s;
    // The third argument is the summary file, which must keep its old text when the data are
    // refused.
    const std::string what = fatal_text([&] { read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT")); });
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
    EXPECT_EQ(read_text(dir.file("VESKD.TXT")), "old summary\n");
  }
}

TEST(BadInput, TextLinesAreSkippedOrRefused) {
  ScratchDir dir;
  write_text(dir.file("f.dat"), "A title line\n  \n7\nnot a value\n8\n");
  TextReader skipping(dir.file("f.dat"));
  EXPECT_EQ(skipping.read_int("the first"), 7);
  EXPECT_EQ(skipping.read_int("the second"), 8);
  // Skipped lines count too, so a message gives the line as an editor shows it.
  EXPECT_EQ(skipping.line_number(), 5);

  TextReader refusing(dir.file("f.dat"), TextLines::Refuse);
  // The title has to be passed explicitly, as this mode would refuse it in place of the first
  // number.
  refusing.skip_lines(1);
  EXPECT_EQ(refusing.read_int("the first"), 7);  // the blank line is passed over
  EXPECT_EQ(fatal_text([&] { refusing.read_int("the second"); }),
            dir.file("f.dat") + ", line 4: expected the second (a number, found \"not\")");

  TextReader ranged(dir.file("f.dat"));
  EXPECT_EQ(fatal_text([&] { ranged.read_int_in("a count", 0, 5); }),
            dir.file("f.dat") + ", line 3: expected a count from 0 to 5 (found 7)");
}

}  // namespace
}  // namespace kolv
