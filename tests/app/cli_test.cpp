// The kolv command as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_dir.h"

namespace {

using kolv::test::read_text;
using kolv::test::write_text;

struct Result {
  int status;
  std::string out;  // standard output and standard error together
};

Result run(const std::string& args, const std::string& dir = "/tmp") {
  std::string cmd = "cd " + dir + " && env -u DISPLAY " KOLV_BINARY " " + args + " 2>&1 </dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

TEST(CommandLine, StatusesOfUsageVersionAndMissingDisplay) {
  EXPECT_EQ(run("--version").status, 0);
  EXPECT_EQ(run("--help").status, 0);
  EXPECT_EQ(run("run --bogus").status, 2);
  EXPECT_EQ(run("run --new --continue").status, 2);
  EXPECT_EQ(run("run --use-general-data --continue").status, 2);
  Result r = run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("kolv run"), std::string::npos) << r.out;
}

TEST(CommandLine, EmptyFolderGetsOptionsAndAMessageAboutKolvDat) {
  kolv::test::ScratchDir dir;
  Result r = run("run", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("KOLV.DAT"), std::string::npos) << r.out;
  EXPECT_EQ(read_text(dir.file("KOLV.CFG")), "           1    20.0000        80.0000        0.00000               1\n");
}

TEST(CommandLine, UseGeneralDataRunsAHandPreparedVeskdDatWithoutKolvDat) {
  kolv::test::ScratchDir scratch;
  const std::string& dir = scratch.path();
  write_text(dir + "/KOLV.DAT", read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  ASSERT_EQ(run("run --steps 0", dir).status, 0);
  // A hand edit: a larger molecule store than the conversion chose (the last item).
  std::string general = read_text(dir + "/VESKD.DAT");
  general = general.substr(0, general.rfind('\n', general.size() - 2) + 1) + "      250000\n";
  std::ofstream(dir + "/VESKD.DAT") << general;
  std::remove((dir + "/KOLV.DAT").c_str());
  Result r = run("run --use-general-data --steps 0", dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("summary: steps=0"), std::string::npos) << r.out;
  EXPECT_EQ(read_text(dir + "/VESKD.DAT"), general);
  EXPECT_NE(read_text(dir + "/VESKD.TXT").find("The maximum number of molecules is      250000"), std::string::npos);
}

}  // namespace
