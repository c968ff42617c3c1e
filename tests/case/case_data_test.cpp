// Reading the general case data file and its summary.
#include "run/state.h"
#include "case/case_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case_fixture.h"

namespace kolv {
namespace {

using test::read_text;
using test::ScratchDir;
using test::write_text;

// Axially symmetric flow with radial weighting, one surface of three points given one
// by one, a flow disturbance boundary, unsteady sampling and argon.
const char* const SMALL_CASE =
    "1\n1\n0.05\n-1.0\n1.0\n0\n0.5\n20\n5\n1\n"
    "3\n0\n0.5 , 0.0\n0.5 0.2\n-0.5,0.2\n-1\n10.\n2.\n0.1\n4\n3\n"
    "1\n0.3\n-0.5\n"
    "3\n3\n1\n4\n"
    "1.E20\n250\n500\n0\n"
    "2\n1.5E15\n0.001\n0\n0.5\n0.25\n10\n4\n5000\n";

// Each real fills 15 columns with six significant digits, and each integer 12. A fixed-point real
// ends in four blanks where an exponent would stand, so the blanks before the line ends are part
// of the expected text. From these values, 0.1 prints as 0.100000 but 0.05 as 0.500000E-01, and
// 1.E20 becomes 0.100000E+21.
const char* const SMALL_SUMMARY =
    "Data summary for program VESK\n"
    "The flow is axially symmetric\n"
    "There are radial weighting factors with reference radius   0.500000E-01\n"
    "x limits of flowfield are   -1.00000    ,    1.00000    \n"
    "y limits of flowfield are    0.00000    ,   0.500000    \n"
    "          20,           5 divisions in the x,y directions\n"
    "There are           1 separate surfaces\n"
    "Surface           1 is defined by           3 points\n"
    "The points on line           1 are read individually\n"
    "Point           1 is at   0.500000        0.00000    \n"
    "Point           2 is at   0.500000       0.200000    \n"
    "Point           3 is at  -0.500000       0.200000    \n"
    "Surface           1 is specularly reflecting\n"
    " with an in-plane velocity of    10.0000    \n"
    " with an angular velocity of    2.00000    \n"
    " The depth of the surface region is   0.100000    \n"
    " and the number of cell layers is           4\n"
    "The outermost layer is           3 times thicker than the surface layer\n"
    "The flow disturbance boundary is from y=   0.300000     on x=XMIN\n"
    "to x=  -0.500000     on y=YMAX\n"
    "The side at the minimum x coord is\n"
    "a stream boundary\n"
    "The side at the maximum x coord is\n"
    "a stream boundary\n"
    "The side at the minimum y coord is\n"
    "the axis of symmetry\n"
    "The side at the maximum y coord is\n"
    "a vacuum boundary\n"
    "The number density of the stream or reference gas is   0.100000E+21\n"
    "The stream temperature is    250.000    \n"
    "The velocity component in the x direction is    500.000    \n"
    "The velocity component in the y direction is    0.00000    \n"
    "The gas is argon\n"
    "Each simulated molecule represents   0.150000E+16 real molecules\n"
    "The reference time is   0.100000E-02\n"
    "The sampling is for an unsteady flow\n"
    "Results are output at intervals of   0.500000     times the reference time\n"
    "Fraction of time interval for time-averaging   0.250000    \n"
    "There are          10 samples in each output interval\n"
    "There are           4 molecule moves each mean collision time\n"
    "The maximum number of molecules is        5000\n"
    "The gas in force: argon (gas option 2); in the stream Ar 100 %, as the gas model fixes it\n";

// One call both fills the state and writes the summary. The whole text is compared, so a change of
// wording, order or a single blank in the summary fails here. The three points of the input are
// separated by a spaced comma, a blank and a bare comma, and all three forms must read alike.
TEST(CaseData, SummaryOfASmallCase) {
  ScratchDir dir;
  write_text(dir.file("VESKD.DAT"), SMALL_CASE);
  State s;
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  EXPECT_EQ(read_text(dir.file("VESKD.TXT")), SMALL_SUMMARY);
}

// The floats are compared exactly, which works because each value is stored as read and the
// literal rounds to the same float. A conversion or scaling during the read would break these
// checks.
TEST(CaseData, SmallCaseFillsTheState) {
  ScratchDir dir;
  write_text(dir.file("VESKD.DAT"), SMALL_CASE);
  State s;
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  EXPECT_EQ(s.sw.AXISYMMETRIC, 1);
  EXPECT_EQ(s.sw.RADIAL_WEIGHTING, 1);
  EXPECT_EQ(s.cas.WEIGHTING_RADIUS, 0.05f);
  EXPECT_EQ(s.sw.DISTURBANCE_BOUNDARY, 1);
  EXPECT_EQ(s.cas.DISTURBANCE_X, -0.5f);
  // The file gives the side codes as 3, 3, 1, 4 in the order minimum x, maximum x, minimum y,
  // maximum y. Code 1 is therefore the axis here and code 4 the vacuum at maximum y.
  EXPECT_EQ(s.sw.SIDE_TYPE[SIDE_MIN_Y], SideType::Axis);
  EXPECT_EQ(s.sw.SIDE_TYPE[SIDE_MAX_Y], SideType::Vacuum);
  EXPECT_EQ(s.sw.STEADY_SAMPLING, 0);
  // The fraction has its own line in the file because the sampling is unsteady. A steady case
  // leaves that line out, so the sampling flag decides how the following lines are read.
  EXPECT_EQ(s.cas.AVERAGING_FRACTION, 0.25f);
  EXPECT_EQ(s.cas.MNM, 5000);
  // A temperature of -1 is a marker, not a temperature: the summary reports this surface as
  // specularly reflecting. It must stay negative in the state.
  EXPECT_EQ(s.surf.SURF_TEMP(1), -1.0f);
  // The first index picks the kind of velocity and the second the surface; 2 is the angular
  // velocity, given after the in-plane one.
  EXPECT_EQ(s.surf.SURF_VEL(2, 1), 2.0f);
  EXPECT_EQ(s.surf.XSI(3, 1), -0.5f);
  EXPECT_EQ(s.surf.YSI(2, 1), 0.2f);
  // With n layers and an outer to inner ratio r, the expected weights follow (n - 1) + (k - 1)(r -
  // 1). Here n = 4 and r = 3 give 3, 5, 7, 9, so the outermost layer is 9 / 3 = 3 times as thick
  // as the first, in whole numbers.
  const int32_t weights[4] = {3, 5, 7, 9};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.surf.LAYER_WEIGHT(k, 1), weights[k - 1]);
  EXPECT_EQ(s.gas.GAS_OPTION, 2);
  // The file holds only the gas code 2; the species count comes from the built-in model.
  EXPECT_EQ(s.gas.SPECIES_COUNT, 1);
}

// Plane flow; surface 1 of three points, surface 2 with more points and layers (a line
// and a clockwise arc), so that the surface arrays grow; the gas described in detail.
const char* const GROWING_CASE =
    "0\n0\n1\n0\n1\n10\n10\n2\n"
    "3\n0\n0.1 0.5\n0.2 0.5\n0.3 0.5\n300.\n0.\n0.\n0.05\n2\n1\n"
    "7\n2\n1\n0 , 0.3\n0.3 , 0.3\n4\n2\n0.3 , 0.2\n0.3 , 0.1\n-2\n0.\n0.\n0.05\n5\n2\n"
    "0\n3\n3\n2\n3\n1.E20\n300\n1000\n0\n"
    "0\n2\n1\n1\n1\n"
    "2\n2\n-1\n1\n-1\n0\n0\n3.0051E-34\n-0.5\n1.561E-18\n"
    "1.0\n0.5\n"
    "1.0\n4.17E-10\n273\n0.74\n4.65E-26\n2\n5\n1\n3371\n9.1\n220\n"
    "0\n3.0E-10\n273\n0.8\n2.325E-26\n0\n1\n1000\n50\n-1\n"
    "1.E15\n0.002\n1\n0.2\n20\n25\n3\n100000\n";

// Only the gas part of the summary is held here. It stops in the middle of the line that follows
// the gas data, so a match also proves that nothing is printed between the last species and the
// sampling data.
const char* const GROWING_GAS_SUMMARY =
    "The gas data is read in detail\n"
    "The number of molecular species is           2\n"
    "Maximum number of vibrational modes of any species is           1\n"
    "The number of chemical reactions is           1\n"
    "The number of third-body tables is           1\n"
    "\n"
    "The following data is for reaction           1\n"
    "\n"
    "Species code of one molecule is           2\n"
    "Species code of the other molecule is           2\n"
    "The reaction is a recombination\n"
    "The post-recombination species code           1\n"
    "The code of the third-body table is           1\n"
    "The number of contributing internal degrees of freedom    0.00000    \n"
    "The activation energy    0.00000    \n"
    "1.E10 times the pre-exponential parameter   0.300510E-33\n"
    "The temperature exponent in the rate equation  -0.500000    \n"
    "The energy of the reaction   0.156100E-17\n"
    "\n"
    "The following data is for third-body probability           1\n"
    "\n"
    "That for species           1 is    1.00000    \n"
    "That for species           2 is   0.500000    \n"
    "The fraction of species           1 in the stream is    1.00000    \n"
    "The reference diameter of species           1 is   0.417000E-09\n"
    "The reference temperature of species           1 is    273.000    \n"
    "The viscosity-temperature power law of species           1 is   0.740000    \n"
    "The molecular mass of species           1 is   0.465000E-25\n"
    "Species           1 has           2 rotational degrees of freedom\n"
    "and the relaxation collision number is           5\n"
    "Species           1 has           1 vibrational modes\n"
    "Char. temperature of mode           1 of species           1 is    3371.00    \n"
    "The constant C1 in eqn(6.53) is    9.10000    \n"
    "The constant C2 in eqn(6.53) is    220.000    \n"
    "The fraction of species           2 in the stream is    0.00000    \n"
    "The reference diameter of species           2 is   0.300000E-09\n"
    "The reference temperature of species           2 is    273.000    \n"
    "The viscosity-temperature power law of species           2 is   0.800000    \n"
    "The molecular mass of species           2 is   0.232500E-25\n"
    "Species           2 has           0 rotational degrees of freedom\n"
    "Species           2 has           1 vibrational modes\n"
    "Char. temperature of mode           1 of species           2 is    1000.00    \n"
    "The constant vibrational collision number is    50.0000    \n"
    "Each simulated molecule represents";

// The second surface needs more points and more layers than the first, so both array sizes must
// rise after surface 1 has been stored. Growing them must keep each earlier value at its own point
// and surface index.
TEST(CaseData, SurfaceArraysGrowAndKeepEarlierSurfaces) {
  ScratchDir dir;
  write_text(dir.file("VESKD.DAT"), GROWING_CASE);
  State s;
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  // The sizes are the largest over the surfaces: 7 from 3 and 7 points, 5 from 2 and 5 layers.
  EXPECT_EQ(s.surf.MAX_SURFACE_POINTS, 7);
  EXPECT_EQ(s.surf.MAX_CELL_LAYERS, 5);
  EXPECT_EQ(s.surf.XSI.extent(0), 7);
  EXPECT_EQ(s.surf.LAYER_WEIGHT.extent(0), 5);
  // Surface 1 survived the growth.
  EXPECT_EQ(s.surf.XSI(1, 1), 0.1f);
  EXPECT_EQ(s.surf.XSI(3, 1), 0.3f);
  EXPECT_EQ(s.surf.YSI(2, 1), 0.5f);
  // A ratio of 1 makes the layers equal: two layers give (2 - 1) + 0 = 1 for both.
  EXPECT_EQ(s.surf.LAYER_WEIGHT(1, 1), 1);
  EXPECT_EQ(s.surf.LAYER_WEIGHT(2, 1), 1);
  const int32_t weights2[5] = {4, 5, 6, 7, 8};
  // Five layers with ratio 2 start at 4 and rise by 1 to 8, twice the first.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(s.surf.LAYER_WEIGHT(k, 2), weights2[k - 1]);
  // Surface 2: a line of 4 points, then the clockwise arc over the right side.
  const float want_x[7] = {
      0.0f, 0.1f, 0.2f, 0.3f, 0.3f + 0.1f * std::cos(0.5235988f), 0.3f + 0.1f * std::cos(0.5235988f), 0.3f};
  // The line has 4 points in the file, and the last segment has no count of its own, so the arc
  // takes the remaining 3. Its start is the line's end, which is not repeated. About (0.3, 0.2)
  // with radius 0.1 it turns from 90 degrees in steps of 60 to 30, -30 and -90, giving y = 0.25,
  // 0.15 and 0.1.
  const float want_y[7] = {0.3f, 0.3f, 0.3f, 0.3f, 0.25f, 0.15f, 0.1f};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_NEAR(s.surf.XSI(i, 2), want_x[i - 1], 1e-6f) << i;
    EXPECT_NEAR(s.surf.YSI(i, 2), want_y[i - 1], 1e-6f) << i;
  }
  EXPECT_EQ(s.surf.SURF_TEMP(2), -2.0f);
}

TEST(CaseData, DetailedGasBlock) {
  ScratchDir dir;
  write_text(dir.file("VESKD.DAT"), GROWING_CASE);
  State s;
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  const std::string summary = read_text(dir.file("VESKD.TXT"));
  // The block is searched for, not compared with the whole file, and the full summary is printed
  // on failure to show where it differs.
  EXPECT_NE(summary.find(GROWING_GAS_SUMMARY), std::string::npos) << summary;
  const GasState& g = s.gas;
  EXPECT_EQ(g.GAS_OPTION, 0);
  EXPECT_EQ(g.SPECIES_DATA(SD_DIAMETER, 2), 3.0E-10f);
  EXPECT_EQ(g.SPECIES_INT(SI_ROTATION_NUMBER, 1), 5);
  EXPECT_EQ(g.VIB_TEMP(1, 1), 3371.0f);
  // The negative second constant marks the first one, 50, as a constant collision number. It is
  // kept in the state even though the mode count of this species is set to zero.
  EXPECT_EQ(g.VIB_CONST(2, 1, 2), -1.0f);
  // The summary still reports the one mode given in the file, so the summary and the state differ
  // here on purpose.
  EXPECT_EQ(g.VIB_MODES(2), 0);  // an atom does not vibrate
  // The recombination leaves one molecule, of species 1. The second product slot carries the
  // third-body code, -1 for table 1, and so is not counted as a product.
  EXPECT_EQ(g.PRODUCT_COUNT(1, 1), 1);
  EXPECT_EQ(g.PRODUCT_COUNT(2, 1), 0);
  EXPECT_EQ(g.PRODUCTS(1, 1, 1), 1);
  EXPECT_EQ(g.PRODUCTS(2, 1, 1), -1);
  // The table number comes first and the species second: species 2 has 0.5 in table 1.
  EXPECT_EQ(g.THIRD_BODY(1, 2), 0.5f);
  // Reactions are also indexed by the pair of colliding species, so that a 2-2 collision finds its
  // count and then the reaction number, here 1.
  EXPECT_EQ(g.PAIR_REACTION_COUNT(2, 2), 1);
  EXPECT_EQ(g.PAIR_REACTIONS(1, 2, 2), 1);
  EXPECT_EQ(g.REACTION_DATA(RD_PRE_EXPONENTIAL, 1), 3.0051E-34f);
  EXPECT_EQ(s.sw.STEADY_SAMPLING, 1);
  // Steady sampling has no fraction line in the file; the reader sets the whole interval, 1.
  EXPECT_EQ(s.cas.AVERAGING_FRACTION, 1.0f);
  EXPECT_EQ(s.cas.STEADY_AFTER_OUTPUTS, 25);
}

// With a surface count of 0 the file goes straight on to the disturbance flag, with no surface
// lines between. The later values check that the reader stays in step with the file.
TEST(CaseData, NoSurfacesAllocateNoSurfaceArrays) {
  ScratchDir dir;
  write_text(dir.file("VESKD.DAT"),
             "0\n0\n1\n0\n1\n8\n8\n0\n0\n3\n3\n3\n3\n1.E20\n300\n500\n0\n1\n1.E15\n0.002\n1\n0.2\n5\n1\n3\n1000\n");
  State s;
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  EXPECT_EQ(s.cas.SURFACE_COUNT, 0);
  // Code that uses these arrays must look at the surface count first, since there is no element to
  // index.
  EXPECT_TRUE(s.surf.SURF_POINT_COUNT.empty());
  EXPECT_TRUE(s.surf.XSI.empty());
  EXPECT_EQ(s.cas.STEADY_AFTER_OUTPUTS, 1);
  EXPECT_EQ(s.gas.GAS_OPTION, 1);
}

}  // namespace
}  // namespace kolv
