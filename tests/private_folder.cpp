// Every test process works in a private folder of its own: the program writes its files
// (scratch files of the molecule store, restart files, KOLV.CFG) in the current folder,
// and tests run in parallel must not share them. Temporary files of the tests go there
// too (TEST_TMPDIR is what testing::TempDir() returns).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class PrivateFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/kolv_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(setenv("TEST_TMPDIR", dir_.c_str(), 1), 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir("/tmp") == 0 && !dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

 private:
  std::string dir_;
};

[[maybe_unused]] ::testing::Environment* const private_folder =
    ::testing::AddGlobalTestEnvironment(new PrivateFolder);

}  // namespace
