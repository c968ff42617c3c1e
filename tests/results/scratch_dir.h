#pragma once
// Runs a test inside a fresh empty folder (the program writes its files in the current
// directory) and goes back when done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kolv {

class ScratchDir {
 public:
  ScratchDir() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    std::string tmpl = ::testing::TempDir() + "kolv_results_XXXXXX";
    path_ = mkdtemp(&tmpl[0]) ? tmpl : std::string();
    if (path_.empty() || chdir(path_.c_str()) != 0) ADD_FAILURE() << "no scratch folder";
  }
  ~ScratchDir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path_;
  }
  const std::string& path() const { return path_; }

 private:
  std::string old_, path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace kolv
