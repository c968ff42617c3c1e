#pragma once
// Work that waits for the disk (the writes of the result files, the fsyncs and renames
// of a restart set), done on a thread of its own while the run goes on. At most one is
// pending; it is waited for before the next one, before the run's times are taken and
// before the program ends. A state destroyed or replaced with one pending (an error
// unwinding) waits for it too, so that no thread outlives its work.
#include <functional>
#include <string>
#include <thread>

namespace kolv {

class BackgroundTask {
 public:
  BackgroundTask() = default;
  BackgroundTask(BackgroundTask&& other) noexcept;
  BackgroundTask& operator=(BackgroundTask&& other) noexcept;
  ~BackgroundTask();

  // Runs `work`, which returns what failed ("" when all went well), on its own thread.
  // A task still pending is waited for first and its failure forgotten: callers wait
  // with finish() before starting the next one.
  void start(std::function<std::string()> work);
  // Waits for the pending task; what failed, "" when it went well or none is pending.
  std::string finish();

 private:
  std::thread thread_;
  std::string failure_;
};

}  // namespace kolv
