// Runs that are stopped from outside: a SIGTERM in the set-up or in the time loop, and
// the restart set they leave for --continue.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "scratch_dir.h"

namespace {

using kolv::test::read_text;
using kolv::test::write_text;
using Clock = std::chrono::steady_clock;

// A kolv run started in the background, its standard error in the file "err" of its
// folder.
class Background {
 public:
  Background(const std::string& dir, const std::string& args) {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string cmd = "cd " + dir + " && exec env -u DISPLAY " KOLV_BINARY " " + args + " >out 2>err </dev/null";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Background() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Sends SIGTERM and waits for the end; returns the exit status and sets the seconds
  // it took.
  int stop(double& seconds) {
    const auto t0 = Clock::now();
    kill(pid_, SIGTERM);
    int st = 0;
    waitpid(pid_, &st, 0);
    done_ = true;
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

int run(const std::string& dir, const std::string& args) {
  const std::string cmd = "cd " + dir + " && env -u DISPLAY " KOLV_BINARY " " + args + " >out 2>err </dev/null";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Waits up to 60 seconds for a text in a file of the folder.
bool wait_for(const std::string& path, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (read_text(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A first SIGTERM ends the run within a second, at the next step in the time loop and
// at once in the set-up of a new run (here of a case of 400 megabytes), with status 3,
// one line saying so, and the restart set of the last output intact for --continue.
TEST(StoppedRun, FirstSigtermEndsItWithinASecondAndKeepsTheRestartSet) {
  kolv::test::ScratchDir dir;
  const std::string case_data = read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  write_text(dir.file("KOLV.DAT"), case_data);
  {
    Background b(dir.path(), "run --outputs 1000");
    ASSERT_TRUE(wait_for(dir.file("err"), "output 2/"));
    double seconds = 0;
    EXPECT_EQ(b.stop(seconds), 3) << read_text(dir.file("err"));
    EXPECT_LT(seconds, 1.0);
  }
  const std::string err = read_text(dir.file("err"));
  EXPECT_NE(err.find("kolv: stopped by an interrupt after step "), std::string::npos) << err;
  EXPECT_NE(read_text(dir.file("out")).find("summary: steps="), std::string::npos);
  const std::string restart = read_text(dir.file("VESKM.RES"));

  std::string large = case_data;
  large.replace(large.find("    10.0000"), 11, "   400.0000");
  write_text(dir.file("KOLV.DAT"), large);
  {
    Background b(dir.path(), "run --steps 10");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    double seconds = 0;
    EXPECT_EQ(b.stop(seconds), 3) << read_text(dir.file("err"));
    EXPECT_LT(seconds, 1.0);
  }
  EXPECT_NE(read_text(dir.file("err")).find("stopped at once by an interrupt during the set-up"), std::string::npos)
      << read_text(dir.file("err"));
  EXPECT_EQ(read_text(dir.file("VESKM.RES")), restart);
  EXPECT_EQ(run(dir.path(), "run --continue --steps 1"), 0) << read_text(dir.file("err"));
}

// A second run in the folder of a run that goes on is refused, naming the folder, and
// the first run goes on; the leftovers of a killed run's file saving go with the next run.
TEST(StoppedRun, OneRunPerFolderAndLeftoversOfAKilledRunAreRemoved) {
  kolv::test::ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  write_text(dir.file("VESKD.TXT.tmp99999"), "half");
  write_text(dir.file("notes.txt"), "kept");
  {
    Background first(dir.path(), "run --outputs 1000");
    ASSERT_TRUE(wait_for(dir.file("err"), "output 1/"));
    EXPECT_FALSE(std::ifstream(dir.file("VESKD.TXT.tmp99999")).good());
    EXPECT_TRUE(std::ifstream(dir.file("notes.txt")).good());
    kolv::test::ScratchDir other;
    const std::string cmd = "cd " + other.path() + " && env -u DISPLAY " KOLV_BINARY " run " + dir.path() +
                            " --steps 0 --new >out 2>err";
    const int st = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1);
    EXPECT_NE(read_text(other.file("err")).find("the case folder " + dir.path() + " is in use by another run"),
              std::string::npos)
        << read_text(other.file("err"));
    double seconds = 0;
    EXPECT_EQ(first.stop(seconds), 3);
  }
  EXPECT_EQ(run(dir.path(), "run --continue --steps 1"), 0) << read_text(dir.file("err"));
}

}  // namespace
