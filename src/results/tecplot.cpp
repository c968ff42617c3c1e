#include "results/tecplot.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "control/errors.h"

namespace kolv {

std::string output_number_text(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(n));
  return buf;
}

std::string surface_file_name(int32_t steady_sampling, int32_t output_count) {
  return steady_sampling == 1 ? "VESKSU.TEC" : "AS" + output_number_text(output_count) + ".TEC";
}

std::string flowfield_file_name(int32_t steady_sampling, int32_t output_count) {
  return steady_sampling == 1 ? "VESKFF.TEC" : "AF" + output_number_text(output_count) + ".TEC";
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

void surface_variables(TecplotText& t, int32_t nsp) {
  std::vector<std::string> names = {"S", "NF", "PR", "SSP", "SSC", "EI", "ER", "ET", "TS"};
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("N" + std::to_string(L));
  t.variables(names.data(), static_cast<int>(names.size()));
}

void flowfield_variables(TecplotText& t, int32_t nsp) {
  std::vector<std::string> names = {"X",   "Y",   "ND", "D",  "U",   "V",   "P",   "TTR",
                                    "TRT", "TVB", "TOV", "MA", "MC", "MCT", "MFP", "SOF"};
  for (int32_t L = 1; L <= nsp; ++L) names.push_back("F" + std::to_string(L));
  t.variables(names.data(), static_cast<int>(names.size()), nsp == 9 ? 14 : 0);
}

void put_tecplot_number(std::string& out, float v) {
  // Five significant digits: d.dddde+xx (correctly rounded, as printf would) becomes
  // 0.ddddd with the exponent raised by one.
  char field[14] = {' ', ' ', ' ', '0', '.', '0', '0', '0', '0', '0', 'E', '+', '0', '0'};
  if (v != 0.0f) {
    char buf[32];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(v)), std::chars_format::scientific, 4);
    *r.ptr = 0;
    int ex = std::atoi(buf + 7) + 1;  // after "d.dddde"
    if (v < 0) field[2] = '-';
    field[5] = buf[0];
    field[6] = buf[2];
    field[7] = buf[3];
    field[8] = buf[4];
    field[9] = buf[5];
    if (ex < 0) {
      field[11] = '-';
      ex = -ex;
    }
    field[12] = static_cast<char>('0' + ex / 10);
    field[13] = static_cast<char>('0' + ex % 10);
  }
  out.append(field, 14);
}

void TecplotText::record(const float* values, int n, int per_line) {
  for (int i = 0; i < n; ++i) {
    put_tecplot_number(text_, values[i]);
    if ((i + 1) % per_line == 0 || i + 1 == n) text_ += '\n';
  }
}

namespace {

// The text under a temporary name, then renamed into place, so that a viewer never
// sees half a file. No flush to the disk: the file is rewritten at every output.
bool replace_file(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace

void write_output_file(const std::string& path, const std::string& text) {
  // Another program (a viewer) may hold the file: retry for about two seconds.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (replace_file(path, text)) return;
    usleep(200000);
  }
  throw FatalError("KOLV could not write the output file " + path +
                   " (is the folder writable and is there room on the disk?)");
}

}  // namespace kolv
