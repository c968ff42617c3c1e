// Hostile input files met by the kolv command: every one ends within seconds with status
// 0, or with status 1 and one message naming the file (and where it has one, the line,
// the item and the value). A rejected case overwrites nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_fixture.h"
#include "results/restart.h"

namespace {

using kolv::test::read_text;
using kolv::test::replace_lines;
using kolv::test::ScratchDir;
using kolv::test::write_text;

struct Result {
  int status;
  std::string out;  // standard output and standard error together
};

Result run(const std::string& args, const std::string& dir) {
  const std::string cmd = "cd " + dir + " && timeout 60 " KOLV_BINARY " run " + args + " 2>&1 </dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

struct Hostile {
  const char* name;
  const char* file;  // the file changed: KOLV.DAT, VESKD.DAT (a run from it) or KOLV.CFG
  int line, count;   // the lines replaced; line 0: the whole file
  const char* replacement;
  int status;
  std::vector<const char*> words;  // what the output must say
};

// Lines of the cylinder's KOLV.DAT: 6 megabytes, 11 side kind at minimum x, 25 YMAX,
// 40 arc centre x, 46 y of the arc's first point, 56 density, 60 x velocity. Of its VESKD.DAT: 2 XMIN, 6 and 7 the
// divisions, 8 the surface count, 12 to 14 the arc's centre, start and end, 26 density,
// 27 temperature, 28 x velocity, 31 FNUM.
const Hostile kCases[] = {
    {"KOLV.DAT: far too little memory", "KOLV.DAT", 6, 1, "1e-6", 1,
     {"KOLV.DAT, line 6: expected a number of megabytes", "Inadequate computer resources"}},
    {"KOLV.DAT: more memory than the machine has", "KOLV.DAT", 6, 1, "1e12", 1,
     {"KOLV.DAT, line 6: expected the number of megabytes (for the memory of this machine)"}},
    {"KOLV.DAT: a decimal comma", "KOLV.DAT", 6, 1, "1,5", 1, {"KOLV.DAT, line 6:", "a decimal point, found a comma in \"1,5\""}},
    {"KOLV.DAT: text after a number", "KOLV.DAT", 6, 1, "10 MB", 1, {"KOLV.DAT, line 6:", "found \"MB\" after it"}},
    {"KOLV.DAT: side kind 1 in plane flow", "KOLV.DAT", 11, 1, "1", 1,
     {"KOLV.DAT, line 11: expected the side kind at minimum x coordinate from 2 to 4 (found 1)"}},
    {"KOLV.DAT: a section of no height", "KOLV.DAT", 25, 1, "1e-38", 1,
     {"KOLV.DAT, line 25: expected the limits of a usable working section"}},
    {"KOLV.DAT: an open surface starting off the boundary", "KOLV.DAT", 46, 1, "0.0008", 1,
     {"KOLV.DAT: the case converted from it cannot be set up", "Surface   1 is neither open or closed!"}},
    {"KOLV.DAT: an arc end off its circle", "KOLV.DAT", 40, 1, "0.05", 1,
     {"KOLV.DAT, line 50: expected the second point of segment 1 of surface 1 on the circle"}},
    {"VESKD.DAT: a body outside the section", "VESKD.DAT", 12, 3, "5 , 0\n5.1 , 0\n4.9 , 0", 1,
     {"VESKD.DAT, line 14: expected the points of surface 1 within the working section"}},
    {"KOLV.DAT: the arc rising above a lowered maximum y", "KOLV.DAT", 25, 1, "0.05", 1,
     {"KOLV.DAT, line 50: expected the points of segment 1 of surface 1 within the working section",
      " , 0.100000)"}},
    {"KOLV.DAT: a line ending far below the section", "KOLV.DAT", 37, 14,
     "1\nline\nx1\n0.1\ny1\n0\nx2\n0.1\ny2\n-999\nT\n500\ncut-off\n0", 1,
     {"KOLV.DAT, line 46: expected the points of segment 1 of surface 1 within the working section",
      "(it reaches 0.100000 , -999.000)"}},
    {"KOLV.DAT: an arc far shorter than a cell", "KOLV.DAT", 44, 5, "1e-6\ny1\n0\nx2\n-1e-6", 1,
     {"KOLV.DAT, line 35: expected segments longer than", "segment 1 of surface 1 is 0.314159E-05 long"}},
    {"KOLV.DAT: stream density 0", "KOLV.DAT", 56, 1, "0", 1,
     {"KOLV.DAT, line 56: expected the stream number density above 0"}},
    {"KOLV.DAT: stream density 1", "KOLV.DAT", 56, 1, "1", 1, {"KOLV.DAT, line 56: expected a stream number density"}},
    {"KOLV.DAT: not a number", "KOLV.DAT", 56, 1, "nan", 1, {"KOLV.DAT, line 56:", "found \"nan\""}},
    {"KOLV.DAT: stream speed 1.5e12", "KOLV.DAT", 60, 1, "1.5e12", 1,
     {"KOLV.DAT, line 60: expected the stream velocity component in the x direction from -100000. to 100000."}},
    {"KOLV.DAT: a long word", "KOLV.DAT", 60, 1, "1500xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1,
     {"KOLV.DAT, line 60:", "found \"1500xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""}},
    {"KOLV.DAT: empty", "KOLV.DAT", 0, 1, "", 1, {"KOLV.DAT is empty"}},
    {"VESKD.DAT: XMIN -4e7", "VESKD.DAT", 2, 1, "-40000000.0", 1,
     {"VESKD.DAT, line 2: expected XMIN from -0.100000E+07 to 0.100000E+07 (found -0.400000E+08)"}},
    {"VESKD.DAT: a grid larger than the memory", "VESKD.DAT", 6, 3, "46341\n46341\n0", 1,
     {"VESKD.DAT, line 7: expected the numbers of divisions in x and y giving a grid that fits the memory"}},
    {"VESKD.DAT: one division in x, whose cells leave a gap behind the body", "VESKD.DAT", 6, 1, "1", 1,
     {"VESKD.DAT: the cells of the 1 x 51 grid divisions do not cover the flow"}},
    {"VESKD.DAT: an arc centre far away", "VESKD.DAT", 12, 1, "3.4e38 , 0", 1,
     {"VESKD.DAT, line 12: expected the x and y of the arc centre"}},
    {"VESKD.DAT: negative stream density", "VESKD.DAT", 26, 1, "-1e20", 1,
     {"VESKD.DAT, line 26: expected the stream number density above 0"}},
    {"VESKD.DAT: stream temperature -300", "VESKD.DAT", 27, 1, "-300", 1,
     {"VESKD.DAT, line 27: expected the stream temperature above 0"}},
    {"VESKD.DAT: stream temperature 0", "VESKD.DAT", 27, 1, "0", 1,
     {"VESKD.DAT, line 27: expected the stream temperature above 0"}},
    {"VESKD.DAT: stream speed 1e38", "VESKD.DAT", 28, 1, "1e38", 1,
     {"VESKD.DAT, line 28: expected the stream x velocity from -100000. to 100000."}},
    {"VESKD.DAT: FNUM 0.2", "VESKD.DAT", 31, 1, "0.2", 1,
     {"VESKD.DAT, line 31: expected FNUM giving a number of simulated molecules that fits the memory"}},
    {"KOLV.CFG: O2 1000000 %", "KOLV.CFG", 0, 1, "1 1000000 80 0 1", 0,
     {"KOLV.CFG, line 1: expected the percentage of O2 from 0 to 100", "KOLV.CFG.BAD", "summary: steps=10"}},
    {"KOLV.CFG: a negative reduction factor", "KOLV.CFG", 0, 1, "1 20 80 0 -2", 0,
     {"KOLV.CFG, line 1: expected the surface cell height reduction factor from 1 to 20 (found -2)", "KOLV.CFG.BAD",
      "summary: steps=10"}},
};

TEST(HostileInput, EndsWithStatusAndAMessageNamingTheFile) {
  const std::string example = read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  for (const Hostile& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string file = c.file;
    write_text(dir.file("KOLV.DAT"), example);
    std::string args = "--steps 10";
    if (file == "VESKD.DAT") {
      ASSERT_EQ(run("--steps 0", dir.path()).status, 0);
      args = "--use-general-data --steps 10";
    }
    const std::string old = read_text(dir.file(file));
    const std::string changed = c.line == 0 ? c.replacement : replace_lines(old, c.line, c.count, c.replacement);
    write_text(dir.file(file), changed);
    const std::string general = read_text(dir.file("VESKD.DAT"));
    const Result r = run(args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out;
    for (const char* w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    if (c.status == 1) {
      EXPECT_EQ(read_text(dir.file("VESKD.DAT")), general);  // nothing saved is overwritten
    }
    EXPECT_LT(r.out.size(), 2000u);
  }
}

// Cells that leave a gap behind the body end the run whatever the order of the moves: the
// serial moves, whose copies of the molecules lost fall into the gap in turn, and the
// threaded ones, which make most moves before the copies are made.
TEST(HostileInput, CellsLeavingAGapEndTheRunWithAnyNumberOfThreads) {
  ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  ASSERT_EQ(run("--steps 0", dir.path()).status, 0);
  write_text(dir.file("VESKD.DAT"), replace_lines(read_text(dir.file("VESKD.DAT")), 6, 1, "1"));
  for (const char* threads : {"1", "2", "3"}) {
    SCOPED_TRACE(threads);
    const Result r = run("--use-general-data --steps 40 --threads " + std::string(threads), dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("VESKD.DAT: the cells of the 1 x 51 grid divisions do not cover the flow: in one time step "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("summary:"), std::string::npos) << r.out;
  }
}

// A restart set with a molecule moved into the cylinder, behind a checksum that matches,
// is refused: with every molecule of a cell in there, continuing replaced them by copies
// of each other for ever.
TEST(HostileInput, RestartSetWithAMoleculeInsideTheBodyIsRefused) {
  ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  ASSERT_EQ(run("--steps 0", dir.path()).status, 0);
  std::string m = read_text(dir.file("VESKM.RES"));
  const float centre[2] = {0.0f, 0.0f};
  std::memcpy(&m[40 + 16], centre, sizeof centre);  // after the header and MOL_POS's bounds: molecule 1
  write_text(dir.file("VESKM.RES"), m);
  kolv::reseal_restart_file(dir.file("VESKM.RES"));
  const Result r = run("--continue --steps 5", dir.path());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Restart file VESKM.RES does not hold a consistent restart set: molecule 1 lies in no cell"),
            std::string::npos)
      << r.out;
}

// Restart sets whose array bounds were changed behind a matching checksum: a lower bound
// other than the program's shifts every index past the end of the array, and a table
// of other rows reads each column across its neighbours.
TEST(HostileInput, RestartSetWithChangedArrayBoundsIsRefused) {
  struct Change {
    const char* name;
    int item;              // the array of VESKM.RES: 0 MOL_POS, 1 MOL_VEL, 2 MOL_TIME
    int word;              // the bound word changed: lower, extent, lower, extent per dimension
    int32_t value;
    int extent_word;       // and, keeping the product of the extents, this one to 2 MNM (-1: none)
    const char* words;
  };
  const Change changes[] = {
      {"MOL_TIME from 3", 2, 0, 3, -1, "Restart file VESKM.RES does not hold the items of this version of KOLV"},
      {"MOL_POS as 1 x 2 MNM", 0, 1, 1, 3,
       "Restart file VESKM.RES does not hold a consistent restart set: MOL_POS has 1 in its dimension 1, not 2"},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.name);
    ScratchDir dir;
    write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
    ASSERT_EQ(run("--steps 0", dir.path()).status, 0);
    std::string m = read_text(dir.file("VESKM.RES"));
    size_t at = 40;  // after the header: each array's bounds, then its elements
    for (int item = 0; item < ch.item; ++item) {
      const int rank = item == 2 ? 1 : 2;
      size_t count = 1;
      for (int d = 0; d < rank; ++d) {
        int32_t n = 0;
        std::memcpy(&n, &m[at + 8 * d + 4], 4);
        count *= static_cast<size_t>(n);
      }
      at += 8 * rank + 4 * count;
    }
    int32_t extent = 0;
    std::memcpy(&extent, &m[at + 12], 4);  // the molecules: the second extent of MOL_POS
    const int32_t extent_value = ch.extent_word < 0 ? 0 : 2 * extent;
    std::memcpy(&m[at + 4 * ch.word], &ch.value, 4);
    if (ch.extent_word >= 0) std::memcpy(&m[at + 4 * ch.extent_word], &extent_value, 4);
    write_text(dir.file("VESKM.RES"), m);
    kolv::reseal_restart_file(dir.file("VESKM.RES"));
    const Result r = run("--continue --steps 5", dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(ch.words), std::string::npos) << r.out;
  }
}

}  // namespace
