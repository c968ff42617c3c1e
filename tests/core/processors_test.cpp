// The processors of a thread team: the system's lists read, the near processors told from
// the far ones, and a team that keeps its caller on a processor gives it back its
// processors, and keeps background work off it.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/background_task.h"
#include "core/processors.h"
#include "core/thread_pool.h"

namespace kolv {
namespace {

using List = std::vector<int32_t>;

TEST(Processors, ListsAsTheSystemWritesThem) {
  struct Case {
    std::string text;
    List processors;
  };
  const std::vector<Case> cases = {
      {"0-3,8,10-11\n", {0, 1, 2, 3, 8, 10, 11}},
      {"5", {5}},
      {"4,2-3,2", {2, 3, 4}},
      {"", {}},
      {"3-1", {}},
      {"1,,2", {}},
      {"0-", {}},
      {"x", {}},
      {"99999", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_processor_list(c.text), c.processors) << '"' << c.text << '"';
}

TEST(Processors, NearOnesAreThoseClearlyNearerThanTheRest) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> times;  // of processors 0, 1, 2, ...
    int32_t members;
    List near;
  };
  const std::vector<Case> cases = {
      {{280, 30, 300, 25, 160}, 2, {1, 3}},  // the nearest, and one within a quarter of it
      {{280, 30, 300, 25, 160}, 3, {1, 3}},
      {{280, 30, 300, 25, 160}, 4, {1, 3, 4}},
      {{280, 35, 300, 25, 160}, 2, {}},  // 35 is neither near 25 nor clearly farther
      {{170, 160, 180, 175}, 2, {}},     // all at one distance
      {{inf, 30, inf}, 2, {1}},          // the unmeasured ones are far
      {{inf, 30, inf}, 3, {}},
      {{30}, 3, {}},  // fewer than the members
  };
  for (const Case& c : cases) {
    List others(c.times.size());
    for (size_t i = 0; i < others.size(); ++i) others[i] = static_cast<int32_t>(i);
    EXPECT_EQ(near_processors(others, c.times, c.members), c.near) << c.members << " members";
  }
}

TEST(Processors, OneThatCannotBeUsedIsInfinitelyFar) {
  const std::vector<double> times = line_times({CPU_SETSIZE - 1});
  ASSERT_EQ(times.size(), 1u);
  EXPECT_TRUE(std::isinf(times[0]));
}

// Keeps the calling thread on `processors` for the scope.
struct KeptOn {
  explicit KeptOn(const List& processors) : before(usable_processors()) {
    EXPECT_TRUE(restrict_to(pthread_self(), processors));
  }
  ~KeptOn() { restrict_to(pthread_self(), before); }
  List before;
};

TEST(ThreadPool, KeepsItsCallerOnOneProcessorOnlyWhileItLasts) {
  const List before = usable_processors();
  {
    ThreadPool pool(2);
    pool.run(4, [](int32_t) {});
    const List& placed = pool.placement();
    if (!placed.empty()) {  // where some processors are near others
      EXPECT_EQ(usable_processors(), List{current_processor()});
      EXPECT_EQ(std::count(placed.begin(), placed.end(), current_processor()), 0);
      EXPECT_TRUE(std::includes(before.begin(), before.end(), placed.begin(), placed.end()));
    }
  }
  EXPECT_EQ(usable_processors(), before);
}

TEST(ThreadPool, LeavesACallerWithNoMoreProcessorsThanMembersWhereItIs) {
  const List all = usable_processors();
  if (all.size() < 2) GTEST_SKIP() << "one processor";
  const List two = {all[0], all[1]};
  KeptOn kept(two);
  ThreadPool pool(2);
  pool.run(4, [](int32_t) {});
  EXPECT_TRUE(pool.placement().empty());
  EXPECT_EQ(usable_processors(), two);
}

TEST(BackgroundTask, RunsOnTheProcessorsOfTheProcessNotOfItsStarter) {
  const List all = startup_processors();
  if (all.size() < 2) GTEST_SKIP() << "one processor";
  KeptOn kept({all[0]});
  List seen;
  BackgroundTask task;
  task.start([&seen] {
    seen = usable_processors();
    return std::string();
  });
  task.finish();
  EXPECT_EQ(seen, all);
}

}  // namespace
}  // namespace kolv
