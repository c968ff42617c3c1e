#pragma once
// A small persistent team of threads that runs a job over a number of parts and waits for
// all of them. The parts are dealt in shares, one to each pair of members (the calling
// thread is member 0): the i-th of the contiguous runs of part numbers, in proportion to
// the pair's members. The even member of a pair takes its share's parts from the lowest
// up, the odd member from the highest down, so the two meet where their work balances,
// and from job to job each works on the same end of its share (the same molecules and
// cells, still in its core's caches) whatever the parts cost in each job. A member whose
// share is done takes the parts the other pairs have not yet taken, from the top of their
// shares, so a member the system does not schedule in time delays no one. Which thread
// runs a part does not change what the part does. With one member nothing is started and
// the parts run on the caller.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kolv {

class ThreadPool {
 public:
  explicit ThreadPool(int32_t members);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int32_t size() const { return members_; }
  // The shares of a job's work that its parts are best given, as the fraction of the
  // work before each part (parts + 1 values rising from 0 to 1): each pair's share in
  // proportion to its members, its parts growing from its middle, where the pair's two
  // members meet, towards its ends, where they start (a lone member's from its top, where
  // the others take what it leaves). The parts taken last are then the smallest, and the
  // members finish nearly together even when an estimate of the work misses.
  std::vector<double> part_bounds(int32_t parts) const;
  // Runs job(g) for every part g = 0 .. parts - 1 and returns when all have finished.
  // An exception of a part is rethrown here, that of the lowest part first, after all
  // parts have finished.
  void run(int32_t parts, const std::function<void(int32_t)>& job);

 private:
  void serve(int32_t member);
  // The share of pair p of a job of `parts` parts: parts first .. past - 1.
  void share(int32_t parts, size_t p, int32_t& first, int32_t& past) const;
  // The next part for `member`: of its pair's share, else the last left of another share;
  // -1 when none is left. Called with mutex_ held.
  int32_t next_part(int32_t member);
  // Takes and runs parts until none is left; `lock` holds mutex_ on entry and on return.
  void take_parts(int32_t member, std::unique_lock<std::mutex>& lock);
  // Waits a few tens of microseconds, without the lock, for `ready` to hold: a step
  // hands out its jobs faster than a sleeping thread is woken.
  template <class Ready>
  static void spin_until(Ready ready);

  int32_t members_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int32_t)>* job_ = nullptr;
  int32_t parts_ = 0;     // parts of the current job
  int32_t left_ = 0;      // parts not yet taken
  std::vector<int32_t> next_, end_;   // (pairs): the parts next_ .. end_ - 1 of each share not yet taken
  std::atomic<int32_t> finished_{0};  // parts finished
  std::atomic<uint64_t> jobs_{0};     // jobs started, so that a spinning member sees a new one
  bool stopping_ = false;
  std::vector<std::exception_ptr> failures_;  // (parts)
};

}  // namespace kolv
