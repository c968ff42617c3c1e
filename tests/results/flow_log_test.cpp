// The flow log: the case data followed by the counters of the run.
#include "results/flow_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/state.h"
#include "core/textio.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

// Counts a line when it begins with "Number of " (rfind with position 0 is a prefix test) and also
// holds "reactions", so the named form and the "of type" form both match. The "Number os samples"
// line fails the prefix test and stays out of the count.
size_t reaction_lines(const std::string& text) {
  size_t n = 0;
  for (const std::string& l : test::split_lines(text)) n += l.rfind("Number of ", 0) == 0 && l.find("reactions") != std::string::npos;
  return n;
}

// The scratch folder is entered before a test body runs, so the relative names KOLV.DAT and
// WL0001.TXT resolve inside it and no test sees another's logs.
struct FlowLogTest : ::testing::Test {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State s;
  FlowLogTest() {
    s.clock.FLOW_TIME = 1.25e-3f;
    s.count.SAMPLE_START_TIME = 5.0e-4f;
    s.count.MOLECULE_COUNT = 76142;
    s.count.SAMPLE_START_COUNT = 75000;
    s.count.TOTAL_MOVES = 34485918.0;
    s.count.TOTAL_COLLISIONS = 2298483.0;
    s.count.ROUNDOFF_REMOVALS = 3;
    s.count.WORST_SEPARATION_RATIO = 0.4f;
    s.count.SAMPLE_COUNT = 120;
  }
  // Tallies of 10 k give each reaction its own value, so a line printed with a neighbour's tally
  // is caught: reaction 23 must show 230 and reaction 4 must show 40.
  void set_reactions(int32_t option, int32_t count) {
    s.gas.GAS_OPTION = option;
    s.gas.REACTION_COUNT = count;
    s.count.REACTION_TALLY.allocate({count});  // a count beyond the gas's reactions cannot be read
    for (int32_t k = 1; k <= count; ++k) s.count.REACTION_TALLY(k) = 10.0 * k;
  }
};

TEST_F(FlowLogTest, TwoRequestsGiveTwoNumberedLogsEachBeginningWithTheCaseData) {
  const std::string case_data = "KOLV case data\n     1.0000000    \n";
  ASSERT_TRUE(save_file_atomically("KOLV.DAT", case_data));
  ASSERT_TRUE(write_flow_log(s));
  s.count.SAMPLE_COUNT = 121;
  // The caller moves the file number on; write_flow_log leaves it alone. Were it advanced there as
  // well, the second log would not be WL0002.TXT.
  ++s.display.FILE_NUMBER;
  ASSERT_TRUE(write_flow_log(s));
  for (int n : {1, 2}) {
    const std::string log = test::read_text(n == 1 ? "WL0001.TXT" : "WL0002.TXT");
    ASSERT_EQ(log.substr(0, case_data.size()), case_data);
    // Cutting the case data off by its length makes the indices below count from the start of the
    // counter block, whatever the case data holds. With no reacting gas that block has 16 lines.
    const std::vector<std::string> l = test::split_lines(log.substr(case_data.size()));
    ASSERT_EQ(l.size(), 16u);
    EXPECT_EQ(l[2], "Current Flow Log :-");
    EXPECT_EQ(l[4], "Flow time" + layout_real(1.25e-3f) + " seconds");
    EXPECT_EQ(l[7], "The number at the start of the sample was" + layout_int(75000));
    EXPECT_EQ(l[8], "The total number of moves (since zero time)" + layout_double(34485918.0));
    EXPECT_EQ(l[13], "Worst (in any cell) ratio of mean collisional separation ");
    EXPECT_EQ(l[15], "Number os samples in the current results" + layout_int(n == 1 ? 120 : 121));
  }
  EXPECT_EQ(reaction_lines(test::read_text("WL0001.TXT")), 0u);
}

TEST_F(FlowLogTest, ReactionLinesFollowTheGas) {
  set_reactions(4, 23);  // real air: the named reactions
  std::string text = flow_log_lines(s);
  EXPECT_EQ(reaction_lines(text), 23u);
  EXPECT_NE(text.find("Number of  N + O + M3 -> NO + M3  reactions is" + layout_double(230.0)), std::string::npos);
  set_reactions(5, 4);  // another reacting gas: its own four reactions by number
  text = flow_log_lines(s);
  EXPECT_EQ(reaction_lines(text), 4u);
  EXPECT_NE(text.find("Number of reactions of type 4 is" + layout_double(40.0)), std::string::npos);
}

TEST_F(FlowLogTest, ARunWithoutCaseDataSaysSoOnTheFirstLine) {
  ASSERT_TRUE(write_flow_log(s));
  const std::vector<std::string> l = test::split_lines(test::read_text("WL0001.TXT"));
  // One message line stands in for the case data, so the block of 16 becomes 17 and its heading
  // moves from index 2 to 3.
  ASSERT_EQ(l.size(), 17u);
  EXPECT_EQ(l[0].rfind("No case data file KOLV.DAT was present", 0), 0u) << l[0];
  EXPECT_EQ(l[3], "Current Flow Log :-");
}

TEST_F(FlowLogTest, ALogThatCannotBeWrittenIsRetriedForAboutASecondAndReported) {
  s.display.FILE_NUMBER = 3;
  ASSERT_TRUE(std::filesystem::create_directory("WL0003.TXT"));  // the file cannot be put there
  const auto t0 = std::chrono::steady_clock::now();
  // Failure comes back as false with the text in LOG_MESSAGE, not as an exception. The time limits
  // are wide, 0.5 to 3 seconds, so that a busy machine does not fail the test.
  EXPECT_FALSE(write_flow_log(s));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 3.0);
  EXPECT_EQ(s.count.LOG_MESSAGE, "The flow log WL0003.TXT could not be written");
  EXPECT_TRUE(std::filesystem::is_directory("WL0003.TXT"));
}

}  // namespace
}  // namespace kolv
