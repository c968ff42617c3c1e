// The kolv command as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// `kolv ARGS` in folder `dir`, its command line led by `prefix` (another command that runs it).
Result run(const std::string& args, const std::string& dir = "/tmp", const std::string& prefix = "") {
  std::string cmd = "cd " + dir + " && env -u DISPLAY " + prefix + KOLV_BINARY " " + args + " 2>&1 </dev/null";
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
  EXPECT_EQ(run("run --wizard --continue").status, 2);
  EXPECT_EQ(run("run --wizard --new").status, 2);
  Result r = run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("kolv run"), std::string::npos) << r.out;
}

// A run refused at its checks leaves the folder as it was; a run that is set up keeps
// the standard options in a new KOLV.CFG.
TEST(CommandLine, EmptyFolderIsLeftAsItWasAndTheMessageSaysHowToMakeACase) {
  kolv::test::ScratchDir dir;
  Result r = run("run", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("KOLV.DAT: there is no case data in this folder"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--wizard"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("examples/cylinder/KOLV.DAT"), std::string::npos) << r.out;
  EXPECT_EQ(system(("test -z \"$(ls -A " + dir.path() + ")\"").c_str()), 0) << "files were created";
  for (const char* kind : {"--continue", "--use-general-data"}) EXPECT_EQ(run(std::string("run ") + kind, dir.path()).status, 1);
  EXPECT_EQ(system(("test -z \"$(ls -A " + dir.path() + ")\"").c_str()), 0) << "files were created";
  write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  ASSERT_EQ(run("run --steps 0", dir.path()).status, 0);
  EXPECT_EQ(read_text(dir.file("KOLV.CFG")), "           1    20.0000        80.0000        0.00000               1\n");
}

// Wrong usage is status 2 with a message that names what was meant.
TEST(CommandLine, UsageErrorsNameWhatWasExpected) {
  kolv::test::ScratchDir dir;
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"run . --outputs abc", "--outputs expects a whole number of at least 1, not \"abc\""},
      {"run . --outputs 0", "--outputs expects a whole number of at least 1, not \"0\""},
      {"run . --steps 1.5", "--steps expects a whole number of at least 0, not \"1.5\""},
      {"run . --steps 99999999999999999999", "--steps expects a whole number of at least 0"},
      {"run . --image-scale 0.5", "--image-scale expects a number from 1 to 8 (such as 2 or 1.5), not \"0.5\""},
      {"run . --image-scale 2x", "--image-scale expects a number from 1 to 8 (such as 2 or 1.5), not \"2x\""},
      {"run . --output 2", "unknown option --output (did you mean --outputs?)"},
      {"run . --continu", "unknown option --continu (did you mean --continue?)"},
      {"run . --zzzzzzzz", "unknown option --zzzzzzzz\n"},
      {"runn .", "\"runn\" is neither a command nor a case folder (did you mean \"run\"?)"},
      {"runn", "\"runn\" is neither a command nor a case folder (did you mean \"run\"?)"},
      {"run . extra", "unexpected argument \"extra\""},
  };
  for (const auto& c : cases) {
    const Result r = run(c.args, dir.path());
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  EXPECT_EQ(system(("test -z \"$(ls -A " + dir.path() + ")\"").c_str()), 0) << "files were created";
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

// Counts the lines of a text that begin with the prefix.
int lines_starting(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(CommandLine, ProgressIsOneLinePerOutputInALogAndQuietLeavesOnlyTheSummary) {
  kolv::test::ScratchDir scratch;
  write_text(scratch.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  Result r = run("run --outputs 3", scratch.path());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "output "), 3) << r.out;
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(lines_starting(r.out, "output " + std::to_string(k) + "/3: flow time "), 1) << r.out;
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // no in-place updates in a log
  r = run("run --continue --outputs 1 --quiet", scratch.path());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("summary: steps=", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(CommandLine, LogAtEndWritesTheFlowLogAndImagesOfEachRunUnderANewNumber) {
  kolv::test::ScratchDir scratch;
  const std::string case_data = read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  write_text(scratch.file("KOLV.DAT"), case_data);
  ASSERT_EQ(run("run --outputs 1 --quiet --log-at-end --images", scratch.path()).status, 0);
  for (const char* image : {"/WF0001.BMP", "/WS0001.BMP", "/W0001.BMP"})
    EXPECT_EQ(read_text(scratch.path() + image).substr(0, 2), "BM") << image;
  // The continued run's restart files still hold file number 1: its log takes the next.
  ASSERT_EQ(run("run --continue --outputs 1 --quiet --log-at-end", scratch.path()).status, 0);
  for (const char* name : {"/WL0001.TXT", "/WL0002.TXT"}) {
    const std::string log = read_text(scratch.path() + name);
    EXPECT_EQ(log.substr(0, case_data.size()), case_data) << name;
    const size_t last = log.rfind("Number os samples in the current results");
    ASSERT_NE(last, std::string::npos) << name;
    EXPECT_EQ(log.find('\n', last), log.size() - 1) << name;
    EXPECT_EQ(log.find("reactions is"), std::string::npos) << name;  // a gas without reactions
  }
  EXPECT_FALSE(std::ifstream(scratch.path() + "/WL0003.TXT").good());
  EXPECT_FALSE(std::ifstream(scratch.path() + "/WF0002.BMP").good());  // no images asked for
}

TEST(CommandLine, WizardAnswersDefineTheCaseAndTheRunStarts) {
  kolv::test::ScratchDir dir;
  Result r = run("run --wizard --answers " KOLV_EXAMPLES "/cylinder/wizard-answers.txt --steps 2", dir.path());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("summary: steps=2"), std::string::npos) << r.out;
  EXPECT_EQ(read_text(dir.file("KOLV.DAT")), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  // Modify mode with no KOLV.DAT: the user is told and the run ends with an error.
  kolv::test::ScratchDir empty;
  write_text(empty.file("modify.txt"), "102 radio=1006\n");
  r = run("run --wizard --answers modify.txt", empty.path());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("KOLV message (Copy Error): No Existing Data File"), std::string::npos) << r.out;
  EXPECT_FALSE(std::ifstream(empty.file("KOLV.DAT")).good());
}

}  // namespace

namespace {

double field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? -1.0 : std::stod(line.substr(at + name.size() + 2));
}

// After --continue every field of the summary covers this execution: the moves and
// collisions are those of its own steps, so that they agree with the printed rates.
TEST(CommandLine, SummaryAfterContinueCoversThisExecution) {
  kolv::test::ScratchDir dir;
  write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  const Result first = run("run --outputs 1", dir.path());
  ASSERT_EQ(first.status, 0) << first.out;
  const Result again = run("run --continue --steps 300", dir.path());
  ASSERT_EQ(again.status, 0) << again.out;
  // The continued run states the gas it goes on with, as its restart files hold it.
  EXPECT_NE(again.out.find("The gas in force: 3 species; in the stream O2 20 %, N2 80 %, O 0 %, as the "
                           "restart files hold it"),
            std::string::npos)
      << again.out;
  const std::string line = again.out.substr(again.out.find("summary:"));
  const double moves = field(line, "moves"), collisions = field(line, "collisions");
  const double cpu = field(line, "cpu_seconds");
  ASSERT_GT(cpu, 0.05) << line;
  // Moves of 300 steps of about 25000 molecules at 3 to 4 moves per step.
  EXPECT_GT(moves, 300 * 24000 * 0.2) << line;
  EXPECT_NEAR(moves / cpu, field(line, "moves_per_cpu_second"), 0.02 * moves / cpu) << line;
  EXPECT_NEAR(collisions / cpu, field(line, "collisions_per_cpu_second"), 0.02 * collisions / cpu + 1) << line;
  const double wall = field(line, "wall_seconds");
  ASSERT_GT(wall, 0.0) << line;
  EXPECT_NEAR(moves / wall, field(line, "moves_per_wall_second"), 0.02 * moves / wall) << line;
}

// The summary line without its timings (CPU seconds and rates), which vary from run to run.
std::string summary_without_timing(const Result& r) {
  const size_t at = r.out.find("summary:");
  if (at == std::string::npos) return "no summary: " + r.out;
  std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  const size_t cpu = line.find(" cpu_seconds="), threads = line.find(" threads="), wall = line.find(" wall_seconds=");
  if (cpu == std::string::npos || threads == std::string::npos || wall == std::string::npos)
    return "incomplete summary: " + line;
  return line.erase(wall).erase(cpu, threads - cpu);
}

// A fresh copy of the default example in a scratch folder.
struct ExampleFolder {
  kolv::test::ScratchDir dir;
  ExampleFolder() { write_text(dir.file("KOLV.DAT"), read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT")); }
};

// A restart file that cannot be replaced (a folder in its place) ends the run with status
// 1 and a message naming it, and no summary, whether the run ends after its set-up or
// goes on to an output: the set's renames, done while the run goes on, are waited for.
TEST(CommandLine, RestartFileThatCannotBeReplacedEndsTheRun) {
  for (const char* args : {"run --steps 0", "run --outputs 1"}) {
    SCOPED_TRACE(args);
    ExampleFolder f;
    ASSERT_TRUE(std::filesystem::create_directories(f.dir.file("VESKM.RES/kept")));
    const Result r = run(args, f.dir.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("KOLV could not replace the restart file VESKM.RES"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("summary:"), std::string::npos) << r.out;
  }
}

// One thread is the serial engine: the default example's reference line, bit for bit.
TEST(Threads, OneThreadGivesTheReferenceLine) {
  ExampleFolder f;
  const Result r = run("run --steps 3000 --quiet --threads 1", f.dir.path());
  EXPECT_EQ(summary_without_timing(r),
            "summary: steps=3000 flow_time=0.00184845 molecules=76298 moves=32628018 collisions=2179055 threads=1");
}

class ThreadCount : public ::testing::TestWithParam<int> {};

// A run repeats exactly with the same number of threads, also with more threads than
// the machine's cores.
TEST_P(ThreadCount, TheSameRunTwiceGivesTheSameSummary) {
  const std::string args = "run --steps 400 --quiet --threads " + std::to_string(GetParam());
  ExampleFolder a, b;
  const std::string first = summary_without_timing(run(args, a.dir.path()));
  EXPECT_NE(first.find("threads=" + std::to_string(GetParam())), std::string::npos) << first;
  EXPECT_EQ(summary_without_timing(run(args, b.dir.path())), first);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadCount, ::testing::Values(2, 3, 4));

// KOLV_THREADS in the environment of the runs while it lives.
struct ThreadsVariable {
  explicit ThreadsVariable(const std::string& value) { setenv("KOLV_THREADS", value.c_str(), 1); }
  ~ThreadsVariable() { unsetenv("KOLV_THREADS"); }
};

// The first `processors` processors of this process's affinity mask, as a list for
// taskset; empty when the mask has fewer.
std::string first_processors(int processors) {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < processors) return "";
  std::string list;
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
    if (CPU_ISSET(cpu, &set)) list += (taken++ ? "," : "") + std::to_string(cpu);
  return list;
}

// Every processor the process may use unless KOLV_THREADS sets the default; --threads
// overrides it; a wrong number is a usage error that names where it came from.
TEST(Threads, EnvironmentDefaultAndWrongCounts) {
  ExampleFolder f;
  for (int processors : {1, 2, 3}) {
    const std::string list = first_processors(processors);
    if (list.empty()) break;
    const Result plain = run("run --steps 2", f.dir.path(), "taskset -c " + list + " ");
    const std::string n = std::to_string(processors);
    EXPECT_NE(plain.out.find("runs on " + n + (processors == 1 ? " thread" : " threads") +
                             " (the processors this process may use)"),
              std::string::npos) << plain.out;
    EXPECT_NE(summary_without_timing(plain).find("threads=" + n), std::string::npos) << plain.out;
  }
  {
    ThreadsVariable three("3");
    const Result from_env = run("run --steps 2", f.dir.path());
    EXPECT_NE(from_env.out.find("runs on 3 threads (KOLV_THREADS)"), std::string::npos) << from_env.out;
    EXPECT_NE(summary_without_timing(from_env).find("threads=3"), std::string::npos) << from_env.out;
    const Result overridden = run("run --steps 2 --threads 2", f.dir.path());
    EXPECT_NE(summary_without_timing(overridden).find("threads=2"), std::string::npos) << overridden.out;
  }
  for (const char* bad : {"0", "x", "2x", "257", ""}) {
    ThreadsVariable wrong(bad);
    const Result r = run("run --steps 2", f.dir.path());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.out.find("KOLV_THREADS=" + std::string(bad) + ": expected a whole number of threads from 1 to 256"),
              std::string::npos) << r.out;
  }
  const Result zero = run("run --steps 2 --threads 0", f.dir.path());
  EXPECT_EQ(zero.status, 2);
  EXPECT_NE(zero.out.find("--threads expects a whole number of at least 1, not \"0\""), std::string::npos) << zero.out;
}

// A restart set written with two threads continues with one and with three, each
// continuation repeating exactly.
TEST(Threads, RestartFilesOfTwoThreadsContinueWithOneAndThree) {
  ExampleFolder f;
  ASSERT_EQ(run("run --outputs 2 --quiet --threads 2", f.dir.path()).status, 0);
  for (int threads : {1, 3}) {
    std::string lines[2];
    for (std::string& line : lines) {
      kolv::test::ScratchDir copy;
      std::filesystem::copy(f.dir.path(), copy.path(), std::filesystem::copy_options::recursive);
      const Result r = run("run --continue --outputs 1 --quiet --threads " + std::to_string(threads), copy.path());
      EXPECT_EQ(r.status, 0) << r.out;
      line = summary_without_timing(r);
    }
    EXPECT_NE(lines[0].find("threads=" + std::to_string(threads)), std::string::npos) << lines[0];
    EXPECT_EQ(field(lines[0], "steps") > 0, true) << lines[0];
    EXPECT_EQ(lines[1], lines[0]);
  }
}

}  // namespace
