/*
 * Runs one piece of work at a time on its own thread and keeps the failure text; finish() reads it
 * only after the join, so the two threads do not share it unguarded.
 */
#include "core/background_task.h"

#include <utility>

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
  thread_ = std::thread([this, work = std::move(work)] { failure_ = work(); });
}

std::string BackgroundTask::finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(failure_, std::string());
}

}  // namespace kolv
