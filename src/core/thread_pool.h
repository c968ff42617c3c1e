#pragma once
// A small persistent team of threads that runs a job over a number of parts and waits for
// all of them: the calling thread and the waiting members each take the next part not yet
// taken until none is left, so a member the system does not schedule in time delays no
// one (its parts are taken by the others). Which thread runs a part does not change what
// the part does. With one member nothing is started and the parts run on the caller.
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
  // Runs job(g) for every part g = 0 .. parts - 1 and returns when all have finished.
  // An exception of a part is rethrown here, that of the lowest part first, after all
  // parts have finished.
  void run(int32_t parts, const std::function<void(int32_t)>& job);

 private:
  void serve();
  // Takes and runs parts until none is left; `lock` holds mutex_ on entry and on return.
  void take_parts(std::unique_lock<std::mutex>& lock);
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
  int32_t next_ = 0;      // the next part to take
  std::atomic<int32_t> finished_{0};  // parts finished
  std::atomic<uint64_t> jobs_{0};     // jobs started, so that a spinning member sees a new one
  bool stopping_ = false;
  std::vector<std::exception_ptr> failures_;  // (parts)
};

}  // namespace kolv
