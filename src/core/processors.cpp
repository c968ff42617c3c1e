#include "core/processors.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <numeric>

namespace kolv {

namespace {

cpu_set_t set_of(const std::vector<int32_t>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int32_t p : processors)
    if (p >= 0 && p < CPU_SETSIZE) CPU_SET(p, &set);
  return set;
}

// A cache line thrown between two threads: odd while the partner holds it, even when it
// is back, STOP when the partner is to go. The partner makes it 2 when it has arrived on
// its processor.
struct alignas(64) Ball {
  static constexpr uint32_t ARRIVED = 2, STOP = 0xffffffffu;
  std::atomic<uint32_t> count{0};
};

// The partner's side: on `there`, returns each throw until told to stop. (Compare-and-
// swaps, so that a STOP stored meanwhile is not overwritten.)
void catch_throws(Ball& ball, int32_t there) {
  if (!restrict_to(pthread_self(), {there})) return;  // never arrives
  uint32_t c = 0;
  if (!ball.count.compare_exchange_strong(c, Ball::ARRIVED, std::memory_order_acq_rel)) return;
  for (;;) {
    c = ball.count.load(std::memory_order_acquire);
    if (c == Ball::STOP) return;
    if (c % 2 == 0 || !ball.count.compare_exchange_strong(c, c + 1, std::memory_order_acq_rel)) cpu_pause();
  }
}

using Clock = std::chrono::steady_clock;

// Waits for the ball to hold `c`, yielding the processor (the partner starts on the
// caller's processor when the caller may use no other), until `until`.
bool wait_for(const Ball& ball, uint32_t c, Clock::time_point until, bool yield) {
  for (int spins = 0; ball.count.load(std::memory_order_acquire) != c; ++spins) {
    if (spins % 256 == 255 && Clock::now() >= until) return false;
    if (yield) std::this_thread::yield();
    else cpu_pause();
  }
  return true;
}

double line_time(int32_t there) {
  constexpr int BATCHES = 8, THROWS = 32;
  const auto until = Clock::now() + std::chrono::milliseconds(1);
  Ball ball;
  std::thread partner(catch_throws, std::ref(ball), there);
  double best = std::numeric_limits<double>::infinity();
  uint32_t c = Ball::ARRIVED;
  bool on_time = wait_for(ball, c, until, true);
  for (int b = 0; on_time && b < BATCHES; ++b) {
    const auto start = Clock::now();
    for (int t = 0; on_time && t < THROWS; ++t) {
      ball.count.store(++c, std::memory_order_release);
      on_time = wait_for(ball, ++c, until, false);
    }
    if (on_time)
      best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / (2.0 * THROWS));
  }
  ball.count.store(Ball::STOP, std::memory_order_release);
  partner.join();
  return best;
}

}  // namespace

std::vector<int32_t> usable_processors() {
  std::vector<int32_t> out;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
  for (int32_t p = 0; p < CPU_SETSIZE; ++p)
    if (CPU_ISSET(p, &set)) out.push_back(p);
  return out;
}

const std::vector<int32_t>& startup_processors() {
  static const std::vector<int32_t> at_start = usable_processors();
  return at_start;
}

namespace {
// Read before main() begins, while no thread has been kept anywhere.
[[maybe_unused]] const bool read_at_start = !startup_processors().empty();
}  // namespace

int32_t current_processor() { return sched_getcpu(); }

std::vector<int32_t> core_siblings(int32_t p) {
  std::ifstream in("/sys/devices/system/cpu/cpu" + std::to_string(p) + "/topology/thread_siblings_list");
  std::string text;
  if (!std::getline(in, text)) return {};
  std::vector<int32_t> siblings = parse_processor_list(text);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), p), siblings.end());
  return siblings;
}

std::vector<int32_t> parse_processor_list(const std::string& text) {
  std::vector<int32_t> out;
  size_t i = 0;
  auto number = [&](int32_t& n) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    for (n = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < CPU_SETSIZE; ++i) n = 10 * n + (text[i] - '0');
    return n < CPU_SETSIZE;
  };
  for (;;) {
    int32_t first, last;
    if (!number(first)) return {};
    last = first;
    if (i < text.size() && text[i] == '-' && (++i, !number(last) || last < first)) return {};
    for (int32_t p = first; p <= last; ++p) out.push_back(p);
    if (i == text.size() || text[i] == '\n') break;
    if (text[i++] != ',') return {};
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<double> line_times(const std::vector<int32_t>& others) {
  std::vector<double> times;
  times.reserve(others.size());
  for (int32_t p : others) times.push_back(line_time(p));
  return times;
}

std::vector<int32_t> near_processors(const std::vector<int32_t>& others, const std::vector<double>& times,
                                     int32_t members) {
  const size_t wanted = static_cast<size_t>(std::max(members - 1, 1));
  std::vector<size_t> order(others.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
  if (order.size() <= wanted) return {};
  const double limit = 1.25 * times[order[wanted - 1]];
  size_t n = wanted;
  while (n < order.size() && times[order[n]] <= limit) ++n;
  // Near only when the rest are clearly farther (a processor that has all others at one
  // distance has none near).
  if (n == order.size() || !(times[order[n]] >= 1.5 * times[order[n - 1]])) return {};
  std::vector<int32_t> near;
  for (size_t i = 0; i < n; ++i) near.push_back(others[order[i]]);
  std::sort(near.begin(), near.end());
  return near;
}

bool restrict_to(std::thread::native_handle_type thread, const std::vector<int32_t>& processors) {
  const cpu_set_t set = set_of(processors);
  return pthread_setaffinity_np(thread, sizeof set, &set) == 0;
}

}  // namespace kolv
