// The team of threads of the parallel time step: every part of a job runs once, however
// the parts fall into the members' shares, and a failure reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/thread_pool.h"

namespace kolv {
namespace {

struct Team {
  int32_t members, parts;
};

class EveryPart : public ::testing::TestWithParam<Team> {};

// More parts than members, fewer (empty shares), one member; the same team job after job.
TEST_P(EveryPart, RunsOnceInEveryJob) {
  const Team t = GetParam();
  ThreadPool pool(t.members);
  for (int job = 0; job < 50; ++job) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(t.parts));
    pool.run(t.parts, [&](int32_t p) { runs[static_cast<size_t>(p)].fetch_add(1); });
    for (int32_t p = 0; p < t.parts; ++p) ASSERT_EQ(runs[static_cast<size_t>(p)].load(), 1) << "job " << job << " part " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadPool, EveryPart,
                         ::testing::Values(Team{1, 5}, Team{2, 1}, Team{2, 16}, Team{3, 7}, Team{4, 2}, Team{4, 0}));

// A pair of members shares the parts from both ends: the caller takes them from the
// lowest up, the other member from the highest down, each the next its end has left, so
// that from job to job each keeps its end of the parts however their costs change.
TEST(ThreadPool, APairTakesItsShareFromBothEnds) {
  ThreadPool pool(2);
  const std::thread::id caller = std::this_thread::get_id();
  for (int job = 0; job < 20; ++job) {
    std::mutex m;
    std::vector<int32_t> low, high;  // the parts of each member, in the order taken
    pool.run(12, [&](int32_t p) {
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (p % 3)));
      std::lock_guard<std::mutex> lock(m);
      (std::this_thread::get_id() == caller ? low : high).push_back(p);
    });
    ASSERT_EQ(low.size() + high.size(), 12u);
    for (size_t i = 0; i < low.size(); ++i) EXPECT_EQ(low[i], static_cast<int32_t>(i)) << "job " << job;
    for (size_t i = 0; i < high.size(); ++i) EXPECT_EQ(high[i], static_cast<int32_t>(11 - i)) << "job " << job;
  }
}

// The shares of the parts' work: each pair's (parts 2p N / M .. (2p + 2) N / M - 1 of N
// parts among M members) in proportion to its members, its parts shrinking from its ends
// to its middle, where its two members meet; a lone member's shrinking towards its top.
TEST(ThreadPool, PartBoundsShrinkWhereTheMembersMeet) {
  struct Case {
    int32_t members, parts;
    std::vector<double> sizes;  // the expected share of each part
  };
  const Case cases[] = {
      {2, 8, {0.2, 0.15, 0.1, 0.05, 0.05, 0.1, 0.15, 0.2}},
      {2, 3, {3.0 / 7, 1.0 / 7, 3.0 / 7}},
      {3, 6, {2.0 / 9, 1.0 / 9, 1.0 / 9, 2.0 / 9, 2.0 / 9, 1.0 / 9}},
      {1, 3, {0.5, 1.0 / 3, 1.0 / 6}},
  };
  for (const Case& c : cases) {
    ThreadPool pool(c.members);
    const std::vector<double> b = pool.part_bounds(c.parts);
    ASSERT_EQ(b.size(), static_cast<size_t>(c.parts) + 1);
    EXPECT_EQ(b.front(), 0.0);
    EXPECT_DOUBLE_EQ(b.back(), 1.0);
    for (int32_t i = 0; i < c.parts; ++i) EXPECT_NEAR(b[i + 1] - b[i], c.sizes[i], 1e-12) << c.members << " " << i;
  }
}

// A job of more parts than a share's word can count is refused before any part runs.
TEST(ThreadPool, RefusesMorePartsThanItCounts) {
  ThreadPool pool(2);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.run(ThreadPool::MAX_PARTS + 1, [&](int32_t) { ran.fetch_add(1); }), std::length_error);
  EXPECT_EQ(ran.load(), 0);
  pool.run(ThreadPool::MAX_PARTS, [&](int32_t) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), ThreadPool::MAX_PARTS);
}

// Every part still runs; the failure of the lowest failing part is the one rethrown.
TEST(ThreadPool, RethrowsTheLowestFailingPartAfterAllHaveRun) {
  ThreadPool pool(2);
  std::atomic<int> ran{0};
  try {
    pool.run(8, [&](int32_t p) {
      ran.fetch_add(1);
      if (p == 3 || p == 6) throw std::runtime_error("part " + std::to_string(p));
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 3");
  }
  EXPECT_EQ(ran.load(), 8);
}

}  // namespace
}  // namespace kolv
