#pragma once
// A fresh empty folder for one test, removed at its end, and whole-file reading and
// writing. The program writes its files in the current folder: a test of such a routine
// enters the folder (and goes back when done).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kolv::test {

class ScratchDir {
 public:
  enum Mode { Stay, Enter };
  explicit ScratchDir(Mode mode = Stay) {
    std::string tmpl = ::testing::TempDir() + "kolv_scratch_XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no scratch folder");
    path_ = tmpl;
    if (mode == Enter) {
      old_ = std::filesystem::current_path().string();
      if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
    }
  }
  ~ScratchDir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_, old_;
};

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kolv::test
