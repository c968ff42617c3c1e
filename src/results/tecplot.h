#pragma once
// The Tecplot files of an output (ASCII point format): the VARIABLES line, zone lines
// and data records in the program's fixed line layout.
#include <cstdint>
#include <string>
#include <vector>

#include "results/output_files.h"

namespace kolv {

struct ResultsLevel;

// Values per line of a data record.
constexpr int SURFACE_VALUES_PER_LINE = 17;
constexpr int FLOWFIELD_VALUES_PER_LINE = 25;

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

// Makes VESKSU.TEC and VESKFF.TEC (AS####.TEC and AF####.TEC) of the current output
// from the property tables, appended to `out`; the flowfield file holds the cells whose
// written(c) is 1, then one zone per boundary polygon.
void write_tecplot_files(ResultsLevel& s, const std::vector<int32_t>& written, OutputFiles& out);

}  // namespace kolv
