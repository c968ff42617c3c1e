/*
 * Checks the text written for Tecplot: single numbers, whole lines and file names. Numbers are
 * compared first with literal fields and then, over a wide sweep of floats, with a reference built
 * from printf. The record test uses put_tecplot_number for its expected last field, so it means
 * little unless the number tests pass.
 */
#include "results/tecplot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "results/output_files.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

TEST(TecplotNumber, FourteenCharacterExponentForm) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {12.345f, "   0.12345E+02"}, {0.0f, "   0.00000E+00"},   {-12.345f, "  -0.12345E+02"},
      {1.0f, "   0.10000E+01"},    {9.999996f, "   0.10000E+02"}, {1.5e-20f, "   0.15000E-19"},
      {0.1f, "   0.10000E+00"},    {3.0e38f, "   0.30000E+39"},   {-2.5e-3f, "  -0.25000E-02"},
      // exact ties of the sixth digit round to the even fifth digit
      {12345.5f, "   0.12346E+05"},  {12344.5f, "   0.12344E+05"},
  };
  for (const Case& c : cases) {
    std::string out;
    put_tecplot_number(out, c.v);
    EXPECT_EQ(out, c.text) << c.v;
  }
}

// The field as printf's correctly rounded "%.4e" gives it: d.dddde+xx -> 0.ddddd E xx+1.
std::string field_by_printf(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4e", static_cast<double>(std::fabs(v)));
  // The exponent's sign is at buf[7]. For 12.345 buf holds 1.2345e+01, so ex is 1 + 1 = 2 and the
  // field is 0.12345E+02 after three characters of padding and sign, 14 in all.
  const int ex = std::atoi(buf + 7) + 1;
  char field[32];
  std::snprintf(field, sizeof field, "%3s0.%c%c%c%c%cE%c%02d", v < 0 ? "-" : "", buf[0], buf[2], buf[3], buf[4], buf[5],
                ex < 0 ? '-' : '+', std::abs(ex));
  return field;
}

TEST(TecplotNumber, AgreesWithCorrectRoundingOverTheFloatRange) {
  std::vector<float> values;
  std::mt19937 bits(12345);
  while (values.size() < 200000) {  // random bit patterns: every exponent, both signs
    const uint32_t b = static_cast<uint32_t>(bits());
    float v;
    std::memcpy(&v, &b, sizeof v);
    // Zero is left out because the reference would add 1 to its exponent and give E+01, where the
    // table above expects E+00.
    if (std::isfinite(v) && v != 0.0f) values.push_back(v);
  }
  for (int k = -44; k <= 38; ++k) {  // around the decades and the round-up to them
    for (const double d : {1.0, 9.9995, 9.99949, 9.99951, 1.00005, 1.000049, 1.000051}) {
      const float v = static_cast<float>(d * std::pow(10.0, k));
      if (!std::isfinite(v) || v == 0.0f) continue;
      // Starts two floats below v and takes five in a row: v and two neighbours on each side.
      float w = std::nextafter(std::nextafter(v, 0.0f), 0.0f);
      for (int i = 0; i < 5; ++i, w = std::nextafter(w, HUGE_VALF)) values.push_back(w);
    }
  }
  for (const float v : {1.03125f, 12345.5f, 1.00005e-10f, 123455.0f, 65536.5f})  // exact sixth-digit ties
    values.push_back(v);
  int wrong = 0;
  for (const float v : values) {
    std::string out;
    put_tecplot_number(out, v);
    // All mismatches are counted, but just the first five are printed.
    if (out != field_by_printf(v) && ++wrong <= 5) ADD_FAILURE() << v << ": " << out << " vs " << field_by_printf(v);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(TecplotText, ZoneLineHasTwelveCharacterCount) {
  std::string t_text;
  TecplotText t(t_text);
  t.zone(37);
  EXPECT_EQ(t.text(), "ZONE I=          37 F=POINT\n");
}

TEST(TecplotText, RecordsWrapAtTheLineLimit) {
  struct Case {
    int n, per_line;
    std::vector<size_t> widths;  // characters of each line
  } cases[] = {
      {17, SURFACE_VALUES_PER_LINE, {17 * 14}},
      {18, SURFACE_VALUES_PER_LINE, {17 * 14, 14}},  // nine species on a surface
      {25, FLOWFIELD_VALUES_PER_LINE, {25 * 14}},    // nine species in the flowfield
      {17, FLOWFIELD_VALUES_PER_LINE, {17 * 14}},    // one species in the flowfield
  };
  for (const Case& c : cases) {
    std::vector<float> v(static_cast<size_t>(c.n));
    for (int i = 0; i < c.n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    std::string t_text;
    TecplotText t(t_text);
    t.record(v.data(), c.n, c.per_line);
    std::vector<std::string> lines = test::split_lines(t.text());
    // Exactly 17 values must not leave an empty second line, which split_lines would return as one
    // more. Stopping here also keeps the loop below within widths.
    ASSERT_EQ(lines.size(), c.widths.size()) << c.n;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.widths[i]);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 14), [&] {
      std::string s;
      put_tecplot_number(s, static_cast<float>(c.n));
      return s;
    }());
  }
}

// The names must match the records in number: 16 fixed flowfield names plus one per species make
// 17 or 25, and 9 fixed surface names plus nine species make 18.
TEST(TecplotText, VariablesLines) {
  std::string one_text;
  TecplotText one(one_text);
  flowfield_variables(one, 1);
  EXPECT_EQ(one.text(),
            "VARIABLES = \"X\",\"Y\",\"ND\",\"D\",\"U\",\"V\",\"P\",\"TTR\",\"TRT\",\"TVB\",\"TOV\",\"MA\",\"MC\","
            "\"MCT\",\"MFP\",\"SOF\",\"F1\"\n");
  std::string nine_text;
  TecplotText nine(nine_text);
  flowfield_variables(nine, 9);
  std::vector<std::string> lines = test::split_lines(nine.text());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 7), ",\"MCT\",");
  EXPECT_EQ(lines[1], "\"MFP\",\"SOF\",\"F1\",\"F2\",\"F3\",\"F4\",\"F5\",\"F6\",\"F7\",\"F8\",\"F9\"");
  std::string surf_text;
  TecplotText surf(surf_text);
  surface_variables(surf, 2);
  EXPECT_EQ(surf.text(), "VARIABLES = \"S\",\"NF\",\"PR\",\"SSP\",\"SSC\",\"EI\",\"ER\",\"ET\",\"TS\",\"N1\",\"N2\"\n");
}

// A first argument of 1 gives a fixed name whatever the output number; 0 puts the number in as
// four digits.
TEST(TecplotNames, SteadyAndUnsteadyFiles) {
  EXPECT_EQ(surface_file_name(1, 3), "VESKSU.TEC");
  EXPECT_EQ(flowfield_file_name(1, 3), "VESKFF.TEC");
  EXPECT_EQ(surface_file_name(0, 3), "AS0003.TEC");
  EXPECT_EQ(flowfield_file_name(0, 123), "AF0123.TEC");
  EXPECT_EQ(flowfield_file_name(1, 3, ".vti"), "VESKFF.vti");
  EXPECT_EQ(surface_file_name(0, 42, ".vtp"), "AS0042.vtp");
  EXPECT_EQ(output_number_text(7), "0007");
}

}  // namespace
}  // namespace kolv
