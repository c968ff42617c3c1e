#include "core/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kolv {

ThreadPool::ThreadPool(int32_t members) : members_(members < 1 ? 1 : members) {
  next_.assign(static_cast<size_t>((members_ + 1) / 2), 0);
  end_.assign(next_.size(), 0);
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
}

void ThreadPool::run(int32_t parts, const std::function<void(int32_t)>& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  parts_ = left_ = parts;
  finished_ = 0;
  for (size_t p = 0; p < next_.size(); ++p) share(parts, p, next_[p], end_[p]);
  failures_.assign(static_cast<size_t>(parts), nullptr);
  jobs_.fetch_add(1, std::memory_order_release);
  if (!threads_.empty()) start_.notify_all();
  take_parts(0, lock);
  if (finished_ != parts_) {
    lock.unlock();
    spin_until([this, parts] { return finished_.load(std::memory_order_acquire) == parts; });
    lock.lock();
  }
  done_.wait(lock, [this] { return finished_ == parts_; });
  job_ = nullptr;
  for (const std::exception_ptr& f : failures_)
    if (f) std::rethrow_exception(f);
}

void ThreadPool::share(int32_t parts, size_t p, int32_t& first, int32_t& past) const {
  const int64_t low = static_cast<int64_t>(2 * p), high = std::min<int64_t>(low + 2, members_);
  first = static_cast<int32_t>(int64_t{parts} * low / members_);
  past = static_cast<int32_t>(int64_t{parts} * high / members_);
}

std::vector<double> ThreadPool::part_bounds(int32_t parts) const {
  std::vector<double> size(static_cast<size_t>(parts), 0.0);
  for (size_t p = 0; p < next_.size(); ++p) {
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

int32_t ThreadPool::next_part(int32_t member) {
  if (left_ == 0) return -1;
  --left_;
  const size_t own = static_cast<size_t>(member / 2);
  if (next_[own] < end_[own]) return member % 2 == 0 ? next_[own]++ : --end_[own];
  for (size_t m = 0; m < next_.size(); ++m)
    if (next_[m] < end_[m]) return --end_[m];
  return -1;  // not reached: left_ counts the parts of the shares
}

void ThreadPool::take_parts(int32_t member, std::unique_lock<std::mutex>& lock) {
  for (int32_t part; (part = next_part(member)) >= 0;) {
    const std::function<void(int32_t)>& job = *job_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      job(part);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failures_[static_cast<size_t>(part)] = failure;
    if (++finished_ == parts_) done_.notify_all();
  }
}

namespace {

// A hint to the core that this thread waits in a loop (it yields the core's resources to
// the other hardware thread, and saves power).
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#else
  std::this_thread::yield();
#endif
}

}  // namespace

template <class Ready>
void ThreadPool::spin_until(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (!ready() && std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 64; ++i) pause();
  }
}

void ThreadPool::serve(int32_t member) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const uint64_t seen = jobs_.load(std::memory_order_relaxed);
    lock.unlock();
    spin_until([this, seen] { return jobs_.load(std::memory_order_acquire) != seen; });
    lock.lock();
    start_.wait(lock, [this] { return stopping_ || left_ > 0; });
    if (stopping_) return;
    take_parts(member, lock);
  }
}

}  // namespace kolv
