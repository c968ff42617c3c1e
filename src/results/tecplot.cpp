#include "results/tecplot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "results/output_files.h"
#include "results/results_state.h"
#include "results/properties.h"

namespace kolv {

void TecplotText::variables(const std::string* names, int count, int break_after) {
  text_ += "VARIABLES = ";
  for (int i = 0; i < count; ++i) {
    text_ += '"';
    text_ += names[i];
    text_ += '"';
    if (i + 1 < count) text_ += ',';
    if (break_after > 0 && i + 1 == break_after && i + 1 < count) text_ += '\n';
  }
  text_ += '\n';
}

void TecplotText::zone(int32_t points) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "ZONE I=%12d F=POINT\n", static_cast<int>(points));
  text_ += buf;
}

void surface_variables(TecplotText& t, int32_t nsp) {
  const std::vector<std::string> names = surface_column_names(nsp);
  t.variables(names.data(), static_cast<int>(names.size()));
}

void flowfield_variables(TecplotText& t, int32_t nsp) {
  const std::vector<std::string> names = flowfield_column_names(nsp);
  t.variables(names.data(), static_cast<int>(names.size()), nsp == 9 ? 14 : 0);
}

namespace {

// 10^k for k = 0..64 (each literal correctly rounded by the compiler).
double power_of_ten(int k) {
  static const double table[] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16,
      1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33,
      1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50,
      1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60, 1e61, 1e62, 1e63, 1e64};
  return table[k];
}

// The decimal exponent of a > 0 (float) or one below it: floor(b log10 2) for the binary
// exponent b, as log10 a lies between b log10 2 and (b + 1) log10 2. Subnormal floats
// (binary exponent field 0) are left to the caller's exact path: returns false.
bool decimal_exponent_below(float a, int& e) {
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 23) & 0xff;
  if (biased == 0) return false;
  e = ((biased - 127) * 78913) >> 18;  // 78913 / 2^18: log10 2 close enough for every float
  return true;
}

// The five significant digits of a > 0 (float) as an integer 10000..99999 and the
// decimal exponent of the first digit, correctly rounded. The scaling in double is
// accurate to about 1E-11 in the last digit's units, so only a value within 1E-6 of a
// rounding tie is in doubt: that one is left to the exact conversion (returns false).
bool five_digits(float a, int& digits, int& exponent) {
  const double x = a;
  int e = 0;
  if (!decimal_exponent_below(a, e)) return false;
  for (int tries = 0; tries < 2; ++tries) {
    const int k = 4 - e;
    const double q = k >= 0 ? x * power_of_ten(k) : x / power_of_ten(-k);
    if (q >= 100000.0) {
      e += 1;
      continue;
    }
    if (q < 10000.0) return false;  // a scaling rounded down onto a decade: the exact path
    const int lower = static_cast<int>(q);
    const double fraction = q - lower;
    if (std::fabs(fraction - 0.5) < 1.0e-6) return false;
    digits = lower + (fraction > 0.5 ? 1 : 0);
    if (digits == 100000) {  // 99999.5 and above round up to the next decade
      digits = 10000;
      e += 1;
    }
    exponent = e;
    return true;
  }
  return false;
}

// The same by the exact conversion of the standard library.
void five_digits_exactly(float a, int& digits, int& exponent) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(a),
                                               std::chars_format::scientific, 4);
  *r.ptr = 0;  // d.dddde+xx
  digits = (buf[0] - '0') * 10000 + (buf[2] - '0') * 1000 + (buf[3] - '0') * 100 + (buf[4] - '0') * 10 + (buf[5] - '0');
  exponent = std::atoi(buf + 7);
}

// One value as its 14 characters at `field`.
void write_tecplot_number(char* field, float v) {
  // Five significant digits d.dddd E xx become 0.ddddd with the exponent raised by one.
  std::memcpy(field, "   0.00000E+00", 14);
  if (v == 0.0f) return;
  const float a = std::fabs(v);
  int digits = 0, exponent = 0;
  if (!five_digits(a, digits, exponent)) five_digits_exactly(a, digits, exponent);
  if (v < 0) field[2] = '-';
  for (int i = 9; i >= 5; --i) {
    field[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int ex = exponent + 1;
  if (ex < 0) {
    field[11] = '-';
    ex = -ex;
  }
  field[12] = static_cast<char>('0' + ex / 10);
  field[13] = static_cast<char>('0' + ex % 10);
}

}  // namespace

void put_tecplot_number(std::string& out, float v) {
  char field[14];
  write_tecplot_number(field, v);
  out.append(field, 14);
}

void TecplotText::record(const float* values, int n, int per_line) {
  // The record's characters are written in place: a file holds some 10^5 values.
  const size_t lines = static_cast<size_t>((n + per_line - 1) / per_line);
  size_t at = text_.size();
  text_.resize(at + 14 * static_cast<size_t>(n) + lines);
  char* out = &text_[0];
  for (int i = 0; i < n; ++i) {
    write_tecplot_number(out + at, values[i]);
    at += 14;
    if ((i + 1) % per_line == 0 || i + 1 == n) out[at++] = '\n';
  }
}

namespace {

void write_surface_file(ResultsLevel& s, OutputFiles& out) {
  const GeometryState& g = s.geom;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  TecplotText t(s.res.TECPLOT_TEXT);
  if (s.cas.SURFACE_COUNT > 0) surface_variables(t, nsp);
  std::vector<float> rec(static_cast<size_t>(9 + nsp));
  for (int32_t surf = 1; surf <= s.cas.SURFACE_COUNT; ++surf) {
    const int32_t count = g.SURF_ELEMENT_COUNT(1, surf);
    t.zone(count);
    for (int32_t j = 1; j <= count; ++j) {
      surface_record(s, surf, j, g.SURF_ELEMENT_COUNT(2, surf) + j, rec.data());
      t.record(rec.data(), 9 + nsp, SURFACE_VALUES_PER_LINE);
    }
  }
  out.push_back({surface_file_name(s.sw.STEADY_SAMPLING, s.count.OUTPUT_COUNT), t.text()});
}

// The zone of the cells written, one record each.
void cell_zone(TecplotText& t, const ResultsLevel& s, const std::vector<int32_t>& written) {
  const int32_t ncol = 16 + s.gas.SPECIES_COUNT;
  t.zone(static_cast<int32_t>(std::count(written.begin() + 1, written.end(), 1)));
  std::vector<float> rec(static_cast<size_t>(ncol));
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
    if (written[static_cast<size_t>(c)] != 1) continue;
    flowfield_record(s, c, rec.data());
    t.record(rec.data(), ncol, FLOWFIELD_VALUES_PER_LINE);
  }
}

// One zone per boundary polygon: each point with the mean of the two cells beside it,
// or the values of the one cell it has. A point with no adjacent cell repeats the
// values of the point before it (zeros for the very first point).
void polygon_zones(TecplotText& t, const ResultsLevel& s) {
  const GeometryState& g = s.geom;
  const int32_t nsp = s.gas.SPECIES_COUNT;
  const Array2<float>& var = s.res.VAR;
  std::vector<float> point(static_cast<size_t>(16 + nsp), 0.0f);
  auto value = [&](int32_t c1, int32_t c2, int32_t i) {
    if (c1 >= 1 && c2 >= 1) return 0.5f * (var(i, c1) + var(i, c2));
    return var(i, c1 >= 1 ? c1 : c2);
  };
  for (int32_t p = 1; p <= g.POLYGON_COUNT; ++p) {
    const int32_t count = g.POLYGON_TABLE(1, p);
    if (count < 1) continue;
    t.zone(count);
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t b = g.POLYGON_TABLE(2, p) + k;
      const int32_t c1 = g.NBPT(1, b), c2 = g.NBPT(2, b);
      point[0] = g.PBPT(1, b);
      point[1] = g.PBPT(2, b);
      if (c1 >= 1 || c2 >= 1) {
        for (int i = V_NUMBER_DENSITY; i <= V_SEPARATION_RATIO; ++i) point[static_cast<size_t>(i - V_X)] = value(c1, c2, i);
        for (int32_t L = 1; L <= nsp; ++L)
          point[static_cast<size_t>(V_SEPARATION_RATIO - 1 + L)] = value(c1, c2, V_SPECIES_PERCENT + L);
      }
      t.record(point.data(), 16 + nsp, FLOWFIELD_VALUES_PER_LINE);
    }
  }
}

void write_flowfield_file(ResultsLevel& s, const std::vector<int32_t>& written, OutputFiles& out) {
  TecplotText t(s.res.TECPLOT_TEXT);
  flowfield_variables(t, s.gas.SPECIES_COUNT);
  cell_zone(t, s, written);
  polygon_zones(t, s);
  out.push_back({flowfield_file_name(s.sw.STEADY_SAMPLING, s.count.OUTPUT_COUNT), t.text()});
}

}  // namespace

void write_tecplot_files(ResultsLevel& s, const std::vector<int32_t>& written, OutputFiles& out) {
  write_surface_file(s, out);
  write_flowfield_file(s, written, out);
}

}  // namespace kolv
