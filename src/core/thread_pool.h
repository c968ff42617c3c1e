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
// the parts run on the caller. A member takes a part with one compare-and-swap on its
// share: with a mutex, the members of a step's short jobs queued for it (an empty job
// of 16 parts on two members took 3.0 microseconds, against 1.0 so), and the more
// members, the longer.
// The caller is kept on one processor and the other members on the processors nearest it
// (those that share its cache, see core/processors.h): the one it first runs a job on,
// else, when that one has none near, one of the next two it may use. The choice is made
// again every two seconds, since a virtual machine's host may move its processors. The
// caller is given back its processors when the team ends; run() is called by one thread,
// the one that ends the team or one that outlives it. Where the caller may use no more
// processors than the team has members, or none has enough near ones, all run where the
// system puts them (and the search is made again after ten seconds).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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

  // The most parts a job may have.
  static constexpr int32_t MAX_PARTS = 0xffff;

  int32_t size() const { return members_; }
  // The shares of a job's work that its parts are best given, as the fraction of the
  // work before each part (parts + 1 values rising from 0 to 1): each pair's share in
  // proportion to its members, its parts growing from its middle, where the pair's two
  // members meet, towards its ends, where they start (a lone member's from its top, where
  // the others take what it leaves). The parts taken last are then the smallest, and the
  // members finish nearly together even when an estimate of the work misses.
  std::vector<double> part_bounds(int32_t parts) const;
  // Runs job(g) for every part g = 0 .. parts - 1 (at most MAX_PARTS) and returns when all
  // have finished. An exception of a part is rethrown here, that of the lowest part
  // first, after all parts have finished.
  void run(int32_t parts, const std::function<void(int32_t)>& job);
  // The processors the members other than the caller were last given, in rising order;
  // empty while they may run on any the caller may.
  const std::vector<int32_t>& placement() const { return placed_; }

 private:
  // The parts of a pair's share not yet taken, first .. past - 1, with the number of the
  // job they belong to, in one word, so that a member takes a part of its share, or of
  // another's, with one compare-and-swap, and a member still looking at an earlier job
  // takes none of a later one's.
  struct alignas(64) Share {
    std::atomic<uint64_t> word{0};  // job << 32 | first << 16 | past
  };

  void serve(int32_t member);
  // Keeps the caller on its processor and gives the other members those nearest it.
  void place();
  // With the caller kept on `here`, the processors near it for the other members (see
  // near_processors); empty when there are not enough of them.
  std::vector<int32_t> near_group(int32_t here);
  // The share of pair p of a job of `parts` parts: parts first .. past - 1.
  void share(int32_t parts, size_t p, int32_t& first, int32_t& past) const;
  // The next part of job `stamp` for `member`: of its pair's share, else the last left of
  // another share; -1 when none is left.
  int32_t next_part(int32_t member, uint32_t stamp);
  static int32_t take(Share& share, uint32_t stamp, bool lowest);
  // Takes and runs parts of job `stamp` until none is left.
  void take_parts(int32_t member, uint32_t stamp);
  // Waits a few tens of microseconds for `ready` to hold: a step hands out its jobs
  // faster than a sleeping thread is woken.
  template <class Ready>
  static void spin_until(Ready ready);

  int32_t members_;
  size_t pairs_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Share[]> shares_;  // (pairs_)
  // The current job, set before its number is: a member reads them while it holds one of
  // the job's parts, so they stay as they are until it has finished it.
  const std::function<void(int32_t)>* job_ = nullptr;
  int32_t parts_ = 0;
  std::vector<std::exception_ptr> failures_;   // (parts)
  std::chrono::steady_clock::time_point next_placement_{};
  std::thread::native_handle_type caller_{};
  int32_t here_ = -1;             // the caller's processor
  std::vector<int32_t> usable_;   // the caller's processors before it was kept on here_
  std::vector<int32_t> placed_;   // the other members' processors; empty while not placed
  alignas(64) std::atomic<uint32_t> jobs_{0};  // the number of the current job
  alignas(64) std::atomic<int32_t> finished_{0};  // parts of it finished
  std::atomic<bool> stopping_{false};
  // For a member that waits longer than a spin: a new job, or the last part finished.
  std::mutex mutex_;
  std::condition_variable start_, done_;
};

}  // namespace kolv
