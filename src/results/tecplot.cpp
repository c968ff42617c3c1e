#include "results/tecplot.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/errors.h"

namespace kolv {

std::string output_number_text(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(n));
  return buf;
}

std::string surface_file_name(int32_t steady_sampling, int32_t output_count, const char* extension) {
  return (steady_sampling == 1 ? std::string("VESKSU") : "AS" + output_number_text(output_count)) + extension;
}

std::string flowfield_file_name(int32_t steady_sampling, int32_t output_count, const char* extension) {
  return (steady_sampling == 1 ? std::string("VESKFF") : "AF" + output_number_text(output_count)) + extension;
}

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

std::vector<std::string> surface_column_names(int32_t nsp) {
  std::vector<std::string> names = {"S", "NF", "PR", "SSP", "SSC", "EI", "ER", "ET", "TS"};
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("N" + std::to_string(L));
  return names;
}

std::vector<std::string> flowfield_column_names(int32_t nsp) {
  std::vector<std::string> names = {"X",   "Y",   "ND", "D",  "U",   "V",   "P",   "TTR",
                                    "TRT", "TVB", "TOV", "MA", "MC", "MCT", "MFP", "SOF"};
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("F" + std::to_string(L));
  return names;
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

// The text under a temporary name, then renamed into place, so that a viewer never
// sees half a file. No flush to the disk: the file is rewritten at every output.
bool replace_file(const std::string& path, std::initializer_list<std::string_view> parts) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (std::string_view part : parts) ok = ok && std::fwrite(part.data(), 1, part.size(), f) == part.size();
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace

void write_output_file(const std::string& path, std::initializer_list<std::string_view> parts) {
  // Another program (a viewer) may hold the file: retry for about two seconds.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (replace_file(path, parts)) return;
    usleep(200000);
  }
  throw FatalError("KOLV could not write the output file " + path +
                   " (is the folder writable and is there room on the disk?)");
}

}  // namespace kolv
