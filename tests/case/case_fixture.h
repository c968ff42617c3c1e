#pragma once
// Helpers of the case data tests: lines of a text, and the default example case.
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace kolv::test {

inline std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The text with lines first..first+count-1 (from 1) replaced by `replacement` (which
// may hold several lines, or none).
inline std::string replace_lines(const std::string& text, int first, int count, const std::string& replacement) {
  std::vector<std::string> lines = split_lines(text);
  std::vector<std::string> with = split_lines(replacement);
  lines.erase(lines.begin() + (first - 1), lines.begin() + (first - 1 + count));
  lines.insert(lines.begin() + (first - 1), with.begin(), with.end());
  return join_lines(lines);
}

inline std::string example_cylinder() { return read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"); }

}  // namespace kolv::test
