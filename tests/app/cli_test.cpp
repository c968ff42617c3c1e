// The kolv command as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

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

std::string fresh_dir() {
  char tmpl[] = "/tmp/kolv_cli_XXXXXX";
  return mkdtemp(tmpl);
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
  std::string dir = fresh_dir();
  Result r = run("run", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("KOLV.DAT"), std::string::npos) << r.out;
  std::ifstream cfg(dir + "/KOLV.CFG");
  std::stringstream ss;
  ss << cfg.rdbuf();
  EXPECT_EQ(ss.str(), "           1    20.0000        80.0000        0.00000               1\n");
  std::system(("rm -rf " + dir).c_str());
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CommandLine, UseGeneralDataRunsAHandPreparedVeskdDatWithoutKolvDat) {
  std::string dir = fresh_dir();
  std::system(("cp " KOLV_EXAMPLES "/cylinder/KOLV.DAT " + dir).c_str());
  ASSERT_EQ(run("run --steps 0", dir).status, 0);
  // A hand edit: a larger molecule store than the conversion chose (the last item).
  std::string general = read_file(dir + "/VESKD.DAT");
  general = general.substr(0, general.rfind('\n', general.size() - 2) + 1) + "      250000\n";
  std::ofstream(dir + "/VESKD.DAT") << general;
  std::remove((dir + "/KOLV.DAT").c_str());
  Result r = run("run --use-general-data --steps 0", dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("summary: steps=0"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir + "/VESKD.DAT"), general);
  EXPECT_NE(read_file(dir + "/VESKD.TXT").find("The maximum number of molecules is      250000"), std::string::npos);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
