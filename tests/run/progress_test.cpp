#include "run/state.h"
#include "run/progress.h"

#include <gtest/gtest.h>

namespace kolv {
namespace {

// A run of outputs one second of flow time apart, started at zero time.
State run_at(float flow_time, int32_t outputs) {
  State s;
  s.clock.OUTPUT_PERIOD = 1.0f;
  s.clock.NEXT_OUTPUT_TIME = static_cast<float>(outputs + 1);
  s.clock.FLOW_TIME = flow_time;
  s.count.OUTPUT_COUNT = outputs;
  s.count.MOLECULE_COUNT = 1234;
  s.res.OUTPUT_SAMPLE_COUNT = 17;
  return s;
}

TEST(Progress, TimeLeftFollowsTheFlowTimeOfTheLastOutputOrTheSteps) {
  State start = run_at(0, 0);
  ProgressReport by_outputs(Progress::Lines, start, -1, 4);
  // Half of the flow time to the fourth output after 10 s: 10 s more.
  EXPECT_EQ(by_outputs.line(run_at(2.0f, 2), 500, 3.25, 10.0),
            "output 2/4: flow time 2 s, 1234 molecules, 17 samples, 3.2 s CPU, about 10 s left");
  // The last output made: nothing left to estimate.
  EXPECT_EQ(by_outputs.line(run_at(4.0f, 4), 900, 9.0, 20.0),
            "output 4/4: flow time 4 s, 1234 molecules, 17 samples, 9.0 s CPU");
  // A quarter of the steps after 50 s: 150 s more; the step bound is shown.
  ProgressReport by_steps(Progress::Lines, start, 1000, -1);
  EXPECT_EQ(by_steps.line(run_at(0.5f, 0), 250, 1.0, 50.0),
            "output 0, step 250/1000: flow time 0.5 s, 1234 molecules, 17 samples, 1.0 s CPU, about 2 min 30 s left");
  // No bound: no total and no estimate.
  ProgressReport open(Progress::Lines, start, -1, -1);
  EXPECT_EQ(open.line(run_at(7.5f, 7), 250, 1.0, 50.0),
            "output 7: flow time 7.5 s, 1234 molecules, 17 samples, 1.0 s CPU");
}

}  // namespace
}  // namespace kolv
