#pragma once
// The Tecplot files of the output step (ASCII point format): the VARIABLES line, zone
// lines and data records in the program's fixed line layout, and the file names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kolv {

// Values per line of a data record.
constexpr int SURFACE_VALUES_PER_LINE = 17;
constexpr int FLOWFIELD_VALUES_PER_LINE = 25;

// Output number n as four digits with leading zeros ("0007"); numbers above 9999 keep
// all their digits.
std::string output_number_text(int32_t n);

// VESKSU.TEC / VESKFF.TEC under steady sampling, else AS####.TEC / AF####.TEC; the
// VTK files take the same names with their own extension (VESKFF.vti, AS0003.vtp).
std::string surface_file_name(int32_t steady_sampling, int32_t output_count, const char* extension = ".TEC");
std::string flowfield_file_name(int32_t steady_sampling, int32_t output_count, const char* extension = ".TEC");

// The column names of the two files for nsp species: S, NF, PR, SSP, SSC, EI, ER, ET,
// TS, N1..Nn; X, Y, ND, D, U, V, P, TTR, TRT, TVB, TOV, MA, MC, MCT, MFP, SOF, F1..Fn.
std::vector<std::string> surface_column_names(int32_t nsp);
std::vector<std::string> flowfield_column_names(int32_t nsp);

// Builds the text of one Tecplot file in the given string, which it empties first; the
// string keeps its storage from one file to the next.
class TecplotText {
 public:
  explicit TecplotText(std::string& text) : text_(text) { text_.clear(); }
  // "VARIABLES = " and the names, each in double quotes, separated by commas. With
  // break_after > 0 the line ends after that many names and the rest follows on a
  // second line.
  void variables(const std::string* names, int count, int break_after = 0);
  // "ZONE I=", the point count in 12 characters, " F=POINT".
  void zone(int32_t points);
  // One record of n values, each in 14 characters as 0.ddddd E+xx, at most
  // per_line values a line.
  void record(const float* values, int n, int per_line);

  const std::string& text() const { return text_; }

 private:
  std::string& text_;
};

// The VARIABLES lines of the two files for nsp species (the flowfield's split after
// MCT with nine species).
void surface_variables(TecplotText& t, int32_t nsp);
void flowfield_variables(TecplotText& t, int32_t nsp);

// One value in the 14-character exponent field: 12.345 -> "   0.12345E+02".
void put_tecplot_number(std::string& out, float v);

// Writes a file through a temporary name; a file that cannot be written after a few
// tries is a fatal error naming it. The file is the parts one after the other.
void write_output_file(const std::string& path, std::initializer_list<std::string_view> parts);
inline void write_output_file(const std::string& path, const std::string& text) {
  write_output_file(path, {std::string_view(text)});
}

}  // namespace kolv
