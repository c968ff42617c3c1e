#include "core/background_task.h"

#include <pthread.h>

#include <utility>

#include "core/processors.h"

namespace kolv {

BackgroundTask::BackgroundTask(BackgroundTask&& other) noexcept { *this = std::move(other); }

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    finish();
    // The thread writes through the other object's this pointer, so it is joined here rather than
    // moved.
    other.finish();
    failure_ = std::move(other.failure_);
    other.failure_.clear();
  }
  return *this;
}

BackgroundTask::~BackgroundTask() { finish(); }

void BackgroundTask::start(std::function<std::string()> work) {
  finish();
  // Not on the processor a thread team may keep its caller on (its threads start with the
  // caller's processors), but on any the process may use.
  thread_ = std::thread([this, work = std::move(work)] {
    if (!startup_processors().empty()) restrict_to(pthread_self(), startup_processors());
    failure_ = work();
  });
}

std::string BackgroundTask::finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(failure_, std::string());
}

}  // namespace kolv
