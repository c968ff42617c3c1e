// The conversion of KOLV.DAT into VESKD.DAT and the decisions it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run/state.h"
#include "case_fixture.h"
#include "case/case_data.h"
#include "case/conversion.h"
#include "core/errors.h"
#include "core/memory.h"
#include "recording_reporter.h"

namespace kolv {
namespace {

using test::read_text;
using test::RecordingReporter;
using test::ScratchDir;
using test::split_lines;
using test::write_text;

// A section of width w and height h with no surfaces, the stream at rest at 300 K.
CaseInput empty_section(float megabytes, float w, float h, float density) {
  CaseInput in;
  in.megabytes = megabytes;
  in.xmin = 0;
  in.xmax = w;
  in.ymin = 0;
  in.ymax = h;
  for (int& side : in.side) side = 3;
  in.density = density;
  in.temperature = 300;
  return in;
}

// The surface points the set-up would make are counted before any of them is made: the
// point arrays hold the largest surface's count for every surface, so many small
// surfaces beside one long one are refused beyond the machine's memory.
TEST(Conversion, SurfacePointsBeyondTheMemoryAreRefusedBeforeTheSetUp) {
  CaseInput in = read_case_input(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  const int32_t line = in.lines.surfaces.at(0);
  Segment long_line;
  long_line.xs = -0.4f, long_line.xe = 0.8f, long_line.ys = long_line.ye = 0.25f;
  CaseSurface zigzag;
  for (int k = 0; k < 7900; ++k) {  // 7900 crossings of 1.2 m, 125 points each: 987500 points
    zigzag.segments.push_back(long_line);
    std::swap(long_line.xs, long_line.xe);
  }
  in.surfaces.push_back(zigzag);
  in.lines.surfaces.push_back(line);
  EXPECT_NO_THROW(decide_case(in, Options()));
  const CaseSurface small = in.surfaces[0];
  for (int s = 0; s < 9998; ++s) {
    in.surfaces.push_back(small);
    in.lines.surfaces.push_back(line);
  }
  if (physical_memory_bytes() > 79000000000) GTEST_SKIP() << "a machine with the memory for these surfaces";
  try {
    decide_case(in, Options());
    ADD_FAILURE() << "10000 surfaces of 987500 points were accepted";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find(", line " + std::to_string(line) +
                                         ": expected surfaces whose points fit the memory of this machine (10000 "
                                         "surfaces, the largest of "),
              std::string::npos)
        << e.what();
  }
}

TEST(Conversion, CylinderExampleDecisions) {
  const CaseInput in = read_case_input(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  ASSERT_EQ(in.surfaces.size(), 1u);
  ASSERT_EQ(in.surfaces[0].segments.size(), 1u);
  EXPECT_EQ(in.surfaces[0].segments[0].type, -2);
  EXPECT_EQ(in.surfaces[0].temperature, 500.0f);
  EXPECT_EQ(in.side[2], 2);
  const CaseDecisions d = decide_case(in, Options());
  // 10 MB: 100000 molecules. Mean free path 1 / (sqrt 2 pi (4E-10)^2 1E20) = 0.014067 m.
  EXPECT_EQ(d.max_molecules, 100000);
  EXPECT_NEAR(d.mfp, 0.014067f, 2e-6f);
  // q = 100000 / (0.6 / mfp^2) = 32.98: adequate.
  EXPECT_NEAR(d.q, 32.98f, 0.01f);
  // NX = INT(sqrt(3333.3 x 1.2 / 0.5)) = 89; cell width / mfp = 0.96 needs no correction;
  // below 70 MB NX = INT(1.4 x 89) = 124; NY = INT(124 x 0.5 / 1.2) = 51.
  EXPECT_EQ(d.nx, 124);
  EXPECT_EQ(d.ny, 51);
  // Speed of sound 347.17 m/s, M = 4.32, T0 = 1420 K: three species with vibration.
  EXPECT_NEAR(d.mach, 4.3207f, 1e-3f);
  EXPECT_NEAR(d.t0, 1420.1f, 0.5f);
  EXPECT_EQ(d.gas_option, 6);
  // Reference time 0.5 x 1.7 / 1500; 0.2 of it over the cell crossing time 1.2 / 124 / 1500.
  EXPECT_NEAR(d.reference_time, 5.6667e-4f, 1e-8f);
  EXPECT_EQ(d.samples_per_output, 17);
  // FNUM = 1E20 x 0.6 / 25000.
  EXPECT_NEAR(d.fnum, 2.4e15f, 1e9f);
  EXPECT_EQ(d.steady_after_outputs, 25);
  // The half circle: INT(0.1 pi / (1.2 / 124) + 1) = 33 points, 34 on the surface.
  EXPECT_EQ(d.segment_points[0][0], 33);
  EXPECT_EQ(d.surface_points[0], 34);
  EXPECT_NEAR(d.depth, 7.9f * 1.2f / 124.0f, 1e-7f);
  EXPECT_EQ(d.layers, 8);
  EXPECT_EQ(d.ratio, 1);
}

TEST(Conversion, GridDivisions) {
  struct GridCase {
    const char* name;
    float megabytes, density;
    int nx, ny;
  };
  const GridCase cases[] = {
      // 300000 molecules, 1 m x 0.5 m: INT(sqrt(10000 x 2)) = 141, then INT(1.4 x 141).
      {"below 70 MB", 30.0f, 1.0e20f, 197, 98},
      // 1000000 molecules: INT(sqrt(33333.3 x 2)) = 258; cells of 0.28 mean free paths.
      {"no correction", 100.0f, 1.0e20f, 258, 129},
      {"cells above 4 mean free paths are halved", 100.0f, 1.0e22f, 516, 258},
      {"cells below 0.2 mean free paths are doubled", 100.0f, 1.0e18f, 129, 64},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseDecisions d = decide_case(empty_section(c.megabytes, 1.0f, 0.5f, c.density), Options());
    EXPECT_EQ(d.nx, c.nx);
    EXPECT_EQ(d.ny, c.ny);
  }
}

TEST(Conversion, GasModelFromTheStagnationTemperature) {
  struct GasCase {
    float temperature, mach, atomic_oxygen;
    int option;
  };
  const GasCase cases[] = {
      {300, 2, 0, 1},     // T0 = 540 K
      {300, 2, 5, 7},     // with atomic oxygen in the options
      {700, 2, 0, 6},     // T0 = 1260 K
      {300, 6, 0, 6},     // T0 = 2460 K
      {300, 7, 0, 4},     // T0 = 3240 K
      {300, 0.5f, 0, 1},  // subsonic
  };
  for (const GasCase& c : cases) {
    CaseInput in = empty_section(10, 1, 1, 1e20f);
    in.temperature = c.temperature;
    in.u = c.mach * std::sqrt(c.temperature * 1.93242E-23f / 4.81E-26f);
    Options opt;
    opt.ATOMIC_OXYGEN_PERCENT = c.atomic_oxygen;
    const CaseDecisions d = decide_case(in, opt);
    EXPECT_NEAR(d.t0, (c.mach * c.mach / 5 + 1) * c.temperature, 0.01f * c.temperature);
    EXPECT_EQ(d.gas_option, c.option) << c.temperature << " K, M " << c.mach;
  }
}

TEST(Conversion, SurfacesLayersAndWeighting) {
  CaseInput in = empty_section(10, 1, 1, 1e20f);
  EXPECT_EQ(decide_case(in, Options()).steady_after_outputs, 1);
  // A full circle (end = start) in either sense counts its whole circumference.
  for (int type : {-2, 2}) {
    CaseSurface circle;
    circle.segments.push_back({type, 0.5f, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f});
    in.surfaces = {circle};
    const CaseDecisions d = decide_case(in, Options());
    EXPECT_EQ(d.segment_points[0][0], static_cast<int>(2 * 3.1415927f * 0.1f / d.dx + 1)) << type;
    EXPECT_EQ(d.steady_after_outputs, 25);
  }
  Options opt;
  opt.CELL_HEIGHT_REDUCTION = 20;
  const CaseDecisions d20 = decide_case(in, opt);
  EXPECT_EQ(d20.layers, 16);
  EXPECT_EQ(d20.ratio, 20);
  // Axially symmetric flow: weighting radius 4 YMAX / NY, FNUM times YMAX x 20 / NY.
  in.flow_type = 1;
  const CaseDecisions plane = decide_case(CaseInput(empty_section(10, 1, 1, 1e20f)), Options());
  const CaseDecisions axi = decide_case(in, Options());
  EXPECT_NEAR(axi.weighting_radius, 4.0f / axi.ny, 1e-7f);
  EXPECT_NEAR(axi.fnum, plane.fnum * 20.0f / axi.ny, plane.fnum * 1e-6f);
}

TEST(Conversion, AdequacyGrades) {
  struct GradeCase {
    float q;
    const char* title;
    Icon icon;
    bool ends;
  };
  const GradeCase cases[] = {
      {0.5f, "Inadequate computer resources", Icon::Stop, true},
      {1.0f, "Very marginal computer resources", Icon::Exclamation, false},
      {9.99f, "Very marginal computer resources", Icon::Exclamation, false},
      {10.0f, "Marginal computer resources", Icon::Exclamation, false},
      {30.0f, "Adequate computer resources", Icon::Information, false},
      {99.9f, "Adequate computer resources", Icon::Information, false},
      {100.0f, "More than adequate computer resources", Icon::Information, false},
  };
  for (const GradeCase& c : cases) {
    const AdequacyGrade& g = adequacy_grade(c.q);
    EXPECT_STREQ(g.title, c.title) << c.q;
    EXPECT_EQ(g.icon, c.icon) << c.q;
    EXPECT_EQ(g.ends_run, c.ends) << c.q;
  }
}

TEST(Conversion, RoundTripOfTheCylinderExample) {
  ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), test::example_cylinder());
  State s;
  convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
  EXPECT_EQ(s.cas.MAX_MOLECULES, 100000);
  // Coordinate pairs are one line: x, " , ", y.
  const std::vector<std::string> lines = split_lines(read_text(dir.file("VESKD.DAT")));
  ASSERT_GT(lines.size(), 13u);
  EXPECT_EQ(lines[12], "   0.100000     ,     0.00000    ");
  EXPECT_EQ(lines[15], "0.");

  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  EXPECT_EQ(s.sw.AXISYMMETRIC, 0);
  EXPECT_EQ(s.cas.XMIN, -0.4f);
  EXPECT_EQ(s.cas.YMAX, 0.5f);
  EXPECT_EQ(s.cas.X_DIVISIONS, 124);
  EXPECT_EQ(s.cas.Y_DIVISIONS, 51);
  EXPECT_EQ(s.sw.SIDE_TYPE[SIDE_MIN_Y], SideType::Symmetry);
  EXPECT_EQ(s.cas.STREAM_U, 1500.0f);
  EXPECT_EQ(s.gas.GAS_OPTION, 6);
  EXPECT_EQ(s.gas.SPECIES_COUNT, 3);
  EXPECT_NEAR(s.cas.FNUM, 2.4e15f, 1e10f);
  EXPECT_EQ(s.sw.STEADY_SAMPLING, 1);
  EXPECT_EQ(s.cas.SAMPLES_PER_OUTPUT, 17);
  EXPECT_EQ(s.cas.STEADY_AFTER_OUTPUTS, 25);
  EXPECT_EQ(s.cas.MOVES_PER_COLLISION_TIME, 3);
  EXPECT_EQ(s.cas.MNM, 100000);
  EXPECT_FLOAT_EQ(s.cas.OUTPUT_INTERVAL, 0.2f);
  // The upper half of the cylinder, from (0.1, 0) anticlockwise to (-0.1, 0).
  ASSERT_EQ(s.surf.SURF_POINT_COUNT(1), 34);
  EXPECT_EQ(s.surf.SURF_TEMP(1), 500.0f);
  EXPECT_EQ(s.surf.SURF_LAYERS(1), 8);
  EXPECT_EQ(s.surf.XSI(1, 1), 0.1f);
  EXPECT_NEAR(s.surf.XSI(34, 1), -0.1f, 1e-6f);
  for (int i = 1; i <= 34; ++i) {
    EXPECT_NEAR(std::hypot(s.surf.XSI(i, 1), s.surf.YSI(i, 1)), 0.1f, 1e-6f) << i;
    EXPECT_GE(s.surf.YSI(i, 1), -1e-6f) << i;
    if (i > 1) {
      EXPECT_LT(s.surf.XSI(i, 1), s.surf.XSI(i - 1, 1)) << i;
    }
  }
}

TEST(Conversion, RoundTripOfAnAxiallySymmetricCaseWithCutOffAndTwoSegments) {
  ScratchDir dir;
  // The cylinder example, changed from the bottom up: a cut-off line from (XMIN, 0.3)
  // to (-0.2, YMAX); a second segment, a line from (-0.1, 0) to (-0.2, 0.05); the axis
  // at minimum y; axially symmetric flow.
  std::string text = test::example_cylinder();
  text = test::replace_lines(text, 54, 1, "1\nThe y coordinate\n0.3\nThe x coordinate\n-0.2");
  text = test::replace_lines(text, 51, 0,
                             "Segment 2 of surface 1 is a straight line\n1\nThe above code\n"
                             "The x coordinate of the second point is\n-0.2\n"
                             "The y coordinate of the second point is\n0.05");
  text = test::replace_lines(text, 35, 1, "2");
  text = test::replace_lines(text, 21, 1, "1");
  text = test::replace_lines(text, 7, 1, "1");
  write_text(dir.file("KOLV.DAT"), text);
  State s;
  convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  EXPECT_EQ(s.sw.AXISYMMETRIC, 1);
  EXPECT_EQ(s.sw.RADIAL_WEIGHTING, 1);
  EXPECT_EQ(s.cas.Y_DIVISIONS, 51);
  EXPECT_NEAR(s.cas.WEIGHTING_RADIUS, 4 * 0.5f / 51, 1e-7f);
  EXPECT_EQ(s.sw.SIDE_TYPE[SIDE_MIN_Y], SideType::Axis);
  EXPECT_EQ(s.sw.DISTURBANCE_BOUNDARY, 1);
  EXPECT_EQ(s.cas.DISTURBANCE_Y, 0.3f);
  EXPECT_EQ(s.cas.DISTURBANCE_X, -0.2f);
  // The cut-off removes the corner triangle: 0.6 - 0.5 (YMAX - 0.3) (x_cut - XMIN) = 0.58.
  // FNUM = 1E20 x 0.58 / 25000, times YMAX x 20 / NY in axially symmetric flow.
  EXPECT_NEAR(s.cas.FNUM, 1e20f * 0.58f / 25000 * (0.5f * 20 / 51), 1e9f);
  // The arc's 33 points end at (-0.1, 0); the line takes the rest, INT(L / DX + 1) + 1.
  const int line_points = static_cast<int>(std::hypot(0.1f, 0.05f) / (1.2f / 124) + 1);
  ASSERT_EQ(s.surf.SURF_POINT_COUNT(1), 1 + 33 + line_points);
  EXPECT_NEAR(s.surf.XSI(33, 1), -0.1f, 1e-6f);
  EXPECT_NEAR(s.surf.YSI(33, 1), 0.0f, 1e-6f);
  const int last = s.surf.SURF_POINT_COUNT(1);
  EXPECT_NEAR(s.surf.XSI(last, 1), -0.2f, 1e-6f);
  EXPECT_NEAR(s.surf.YSI(last, 1), 0.05f, 1e-6f);
  EXPECT_NEAR(s.surf.XSI(34, 1), -0.1f - 0.1f / (line_points + 1), 1e-6f);
}

TEST(Conversion, ClockwiseFullCircleIsBuiltAsTheConversionCountsIt) {
  ScratchDir dir;
  // The cylinder example with its half arc turned into a whole clockwise circle, moved
  // off the plane of symmetry into the section.
  std::string text = test::example_cylinder();
  text = test::replace_lines(text, 37, 1, "2");  // segment type
  text = test::replace_lines(text, 40, 1, "0.2");  // centre x: radius 0.1
  text = test::replace_lines(text, 42, 1, "0.2");  // centre y
  text = test::replace_lines(text, 46, 1, "0.2");  // start y
  text = test::replace_lines(text, 48, 1, "0.1");  // end x = start x
  text = test::replace_lines(text, 50, 1, "0.2");  // end y
  write_text(dir.file("KOLV.DAT"), text);
  State s;
  convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  const float dx = 1.2f / 124;
  const int n = static_cast<int>(2 * 3.1415927f * 0.1f / dx + 1) + 1;
  ASSERT_EQ(s.surf.SURF_POINT_COUNT(1), n);
  EXPECT_NEAR(s.surf.XSI(n, 1), 0.1f, 1e-5f);
  EXPECT_NEAR(s.surf.YSI(n, 1), 0.2f, 1e-5f);
  // Clockwise about the centre: the polar angle falls at every point, once round.
  double turned = 0;
  for (int i = 2; i <= n; ++i) {
    const double a0 = std::atan2(s.surf.YSI(i - 1, 1) - 0.2, s.surf.XSI(i - 1, 1) - 0.2);
    const double a1 = std::atan2(s.surf.YSI(i, 1) - 0.2, s.surf.XSI(i, 1) - 0.2);
    double step = a1 - a0;
    if (step > 3.14159) step -= 2 * 3.14159265;
    if (step < -3.14159) step += 2 * 3.14159265;
    EXPECT_LT(step, 0) << i;
    turned += step;
  }
  EXPECT_NEAR(turned, -2 * 3.14159265, 1e-4);
}

TEST(Conversion, ReportsTheDecisionsAndGradesTheMemory) {
  ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), test::example_cylinder());
  RecordingReporter report;
  State s;
  s.report = &report;
  convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
  ASSERT_EQ(report.allowance.size(), 1u);
  ASSERT_EQ(report.decisions.size(), 1u);
  const CaseDecisions d = decide_case(read_case_input(dir.file("KOLV.DAT")), Options());
  EXPECT_EQ(report.allowance[0].max_molecules, d.max_molecules);
  EXPECT_EQ(report.decisions[0].nx, d.nx);
  EXPECT_EQ(report.decisions[0].ny, d.ny);
  EXPECT_FLOAT_EQ(report.decisions[0].steady_time, 5.0f * d.reference_time);
  EXPECT_EQ(report.decisions[0].gas_option, d.gas_option);
  ASSERT_EQ(report.boxes.size(), 1u);
  EXPECT_EQ(report.boxes[0].title, "Adequate computer resources");
  EXPECT_EQ(report.boxes[0].icon, Icon::Information);
  const std::string lead = "The number of simulated molecules in a square mean free path is ";
  EXPECT_EQ(report.boxes[0].text.substr(0, lead.size()), lead);
  EXPECT_EQ(report.boxes[0].text.substr(lead.size() + 12), "  This should allow a good simulation.");
  EXPECT_NEAR(std::stof(report.boxes[0].text.substr(lead.size(), 12)), 32.98f, 0.01f);
}

TEST(Conversion, TooFewMoleculesEndTheRunWithAnErrorAndKeepTheOldFile) {
  ScratchDir dir;
  // 0.1 MB: 1000 molecules, a third of one per square mean free path.
  write_text(dir.file("KOLV.DAT"), test::replace_lines(test::example_cylinder(), 6, 1, "0.1"));
  write_text(dir.file("VESKD.DAT"), "old data\n");
  for (bool reported : {true, false}) {
    RecordingReporter report;
    State s;
    if (reported) s.report = &report;
    try {
      convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
      ADD_FAILURE() << "the run goes on with a third of a molecule per square mean free path";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find("KOLV.DAT, line 6: expected a number of megabytes that gives at least 1 "
                                           "simulated molecule in a square mean free path (found 0.100000, giving "),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("Inadequate computer resources"), std::string::npos);
    }
    EXPECT_EQ(report.boxes.size(), reported ? 1u : 0u);
    if (reported) {
      EXPECT_EQ(report.boxes[0].title, "Inadequate computer resources");
      EXPECT_EQ(report.boxes[0].icon, Icon::Stop);
    }
    EXPECT_EQ(read_text(dir.file("VESKD.DAT")), "old data\n");
  }
}

}  // namespace
}  // namespace kolv
