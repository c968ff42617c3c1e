#include "core/thread_pool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/processors.h"

namespace kolv {

namespace {

uint64_t share_word(uint32_t stamp, int32_t first, int32_t past) {
  return uint64_t{stamp} << 32 | static_cast<uint64_t>(first) << 16 | static_cast<uint64_t>(past);
}

}  // namespace

ThreadPool::ThreadPool(int32_t members)
    : members_(members < 1 ? 1 : members),
      pairs_(static_cast<size_t>((members_ + 1) / 2)),
      shares_(std::make_unique<Share[]>(pairs_)) {
  threads_.reserve(static_cast<size_t>(members_ - 1));
  for (int32_t g = 1; g < members_; ++g) threads_.emplace_back([this, g] { serve(g); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
  if (!placed_.empty()) restrict_to(caller_, usable_);
}

void ThreadPool::run(int32_t parts, const std::function<void(int32_t)>& job) {
  if (parts > MAX_PARTS) throw std::length_error("ThreadPool::run: more parts than a job may have");
  if (!threads_.empty() && std::chrono::steady_clock::now() >= next_placement_) place();
  job_ = &job;
  parts_ = parts;
  failures_.assign(static_cast<size_t>(std::max(parts, 0)), nullptr);
  finished_.store(0, std::memory_order_relaxed);
  const uint32_t stamp = jobs_.load(std::memory_order_relaxed) + 1;
  for (size_t p = 0; p < pairs_; ++p) {
    int32_t first, past;
    share(std::max(parts, 0), p, first, past);
    shares_[p].word.store(share_word(stamp, first, past), std::memory_order_relaxed);
  }
  // The job's number published after all of the job: a member that reads it sees them.
  jobs_.store(stamp, std::memory_order_release);
  if (!threads_.empty()) {
    { std::lock_guard<std::mutex> lock(mutex_); }  // a member between its test and its wait is waiting now
    start_.notify_all();
  }
  take_parts(0, stamp);
  auto all_done = [this, parts] { return finished_.load(std::memory_order_acquire) >= parts; };
  spin_until(all_done);
  if (!all_done()) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, all_done);
  }
  for (const std::exception_ptr& f : failures_)
    if (f) std::rethrow_exception(f);
}

std::vector<int32_t> ThreadPool::near_group(int32_t here) {
  if (!restrict_to(pthread_self(), {here})) return {};
  // The other hardware threads of the caller's core would halve its speed, and theirs.
  std::vector<int32_t> others, siblings = core_siblings(here);
  siblings.push_back(here);
  for (int32_t p : usable_)
    if (std::find(siblings.begin(), siblings.end(), p) == siblings.end()) others.push_back(p);
  if (static_cast<int32_t>(others.size()) < members_) return {};
  return near_processors(others, line_times(others), members_);
}

void ThreadPool::place() {
  using namespace std::chrono;
  if (placed_.empty()) {  // not kept anywhere: from where the caller runs now
    usable_ = usable_processors();
    here_ = current_processor();
    caller_ = pthread_self();
  }
  const auto at = std::find(usable_.begin(), usable_.end(), here_);
  const size_t first = static_cast<size_t>(at - usable_.begin());
  // (With no more processors than members there is nothing to choose.)
  const bool choice = at != usable_.end() && usable_.size() > static_cast<size_t>(members_);
  // A processor alone on its cache has no near ones: the caller tries a few others.
  for (size_t k = 0; choice && k < std::min<size_t>(3, usable_.size()); ++k) {
    const int32_t here = usable_[(first + k) % usable_.size()];
    std::vector<int32_t> near = near_group(here);
    if (near.empty()) continue;
    if (near != placed_)
      for (std::thread& t : threads_) restrict_to(t.native_handle(), near);
    here_ = here;
    placed_ = std::move(near);
    next_placement_ = steady_clock::now() + seconds(2);
    return;
  }
  // None near: all run where the system puts them, and the search is made less often.
  if (choice) restrict_to(caller_, usable_);
  if (!placed_.empty())
    for (std::thread& t : threads_) restrict_to(t.native_handle(), usable_);
  placed_.clear();
  next_placement_ = steady_clock::now() + seconds(10);
}

void ThreadPool::share(int32_t parts, size_t p, int32_t& first, int32_t& past) const {
  const int64_t low = static_cast<int64_t>(2 * p), high = std::min<int64_t>(low + 2, members_);
  first = static_cast<int32_t>(int64_t{parts} * low / members_);
  past = static_cast<int32_t>(int64_t{parts} * high / members_);
}

std::vector<double> ThreadPool::part_bounds(int32_t parts) const {
  std::vector<double> size(static_cast<size_t>(parts), 0.0);
  for (size_t p = 0; p < pairs_; ++p) {
    int32_t first, past;
    share(parts, p, first, past);
    const bool pair = 2 * static_cast<int32_t>(p) + 1 < members_;
    // Of a pair's k parts, the i-th from the bottom weighs its distance from the middle
    // and a half (4 3 2 1 1 2 3 4 for eight); a lone member's shrink towards the top.
    const double k = past - first, own = (pair ? 2.0 : 1.0) / members_;
    double sum = 0;
    for (int32_t i = 0; i < past - first; ++i) {
      double& w = size[static_cast<size_t>(first + i)];
      w = pair ? std::fabs(i - (k - 1) / 2) + 0.5 : k - i;
      sum += w;
    }
    for (int32_t i = first; i < past; ++i) size[static_cast<size_t>(i)] *= own / sum;
  }
  // (A share without parts leaves its work to the others.)
  std::vector<double> bounds(static_cast<size_t>(parts) + 1, 0.0);
  for (size_t i = 0; i < size.size(); ++i) bounds[i + 1] = bounds[i] + size[i];
  for (double& b : bounds) b /= bounds.back();
  return bounds;
}

int32_t ThreadPool::take(Share& share, uint32_t stamp, bool lowest) {
  uint64_t word = share.word.load(std::memory_order_relaxed);
  for (;;) {
    const int32_t first = static_cast<int32_t>(word >> 16 & 0xffff), past = static_cast<int32_t>(word & 0xffff);
    if (static_cast<uint32_t>(word >> 32) != stamp || first >= past) return -1;
    const uint64_t left = lowest ? share_word(stamp, first + 1, past) : share_word(stamp, first, past - 1);
    if (share.word.compare_exchange_weak(word, left, std::memory_order_acq_rel, std::memory_order_relaxed))
      return lowest ? first : past - 1;
  }
}

int32_t ThreadPool::next_part(int32_t member, uint32_t stamp) {
  const size_t own = static_cast<size_t>(member / 2);
  int32_t part = take(shares_[own], stamp, member % 2 == 0);
  for (size_t p = 0; part < 0 && p < pairs_; ++p)
    if (p != own) part = take(shares_[p], stamp, false);
  return part;
}

void ThreadPool::take_parts(int32_t member, uint32_t stamp) {
  for (int32_t part; (part = next_part(member, stamp)) >= 0;) {
    // Until this part is finished the job cannot end, and the next cannot begin.
    const std::function<void(int32_t)>& job = *job_;
    const int32_t parts = parts_;
    try {
      job(part);
    } catch (...) {
      failures_[static_cast<size_t>(part)] = std::current_exception();
    }
    if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == parts) {
      std::lock_guard<std::mutex> lock(mutex_);  // the caller is waiting, or not yet testing
      done_.notify_all();
    }
  }
}

template <class Ready>
void ThreadPool::spin_until(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (!ready() && std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 64; ++i) cpu_pause();
  }
}

void ThreadPool::serve(int32_t member) {
  uint32_t seen = 0;
  auto started = [this, &seen] {
    return stopping_.load(std::memory_order_relaxed) || jobs_.load(std::memory_order_acquire) != seen;
  };
  for (;;) {
    spin_until(started);
    if (!started()) {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, started);
    }
    if (stopping_) return;
    seen = jobs_.load(std::memory_order_acquire);
    take_parts(member, seen);
  }
}

}  // namespace kolv
