/*
 * Gives tests a folder of their own and lets them edit case files as text. A test typically takes
 * the example case, swaps some lines with `replace_lines`, writes the result into a ScratchDir and
 * runs the reader on it. The folder and its contents vanish with the ScratchDir object, so it must
 * outlive every use of its paths.
 */
#pragma once
// Helpers of the case data tests: a scratch folder, whole-file reading and writing,
// and the default example case.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kolv::test {

class ScratchDir {
 public:
  ScratchDir() {
    // `mkdtemp` replaces the six X in place with a unique ending, so it needs a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kolv_case_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no scratch folder");
    path_ = tmpl;
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  // A copy would delete the same folder a second time, and too early for the other object.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void write_text(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends exactly as given.
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A last line without a line end still counts; `join_lines` then adds the missing one.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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
  // The lines removed must exist: `first` is at least 1 and first + count - 1 at most the number
  // of lines. With first = 3 and count = 2, indices 2 and 3 go. A count of 0 inserts before
  // `first`.
  lines.erase(lines.begin() + (first - 1), lines.begin() + (first - 1 + count));
  lines.insert(lines.begin() + (first - 1), with.begin(), with.end());
  return join_lines(lines);
}

inline std::string example_cylinder() { return read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"); }

}  // namespace kolv::test
