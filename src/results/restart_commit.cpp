/*
 * Runs one piece of work at a time on its own thread; failure_ needs no lock because it is read
 * only after finish() has joined that thread.
 */
#include "results/restart_commit.h"

#include <utility>

namespace kolv {

RestartCommit::RestartCommit(RestartCommit&& other) noexcept { *this = std::move(other); }

RestartCommit& RestartCommit::operator=(RestartCommit&& other) noexcept {
  if (this != &other) {
    finish();
    // The running work writes through the address of other, so it is waited for here, not handed
    // over.
    other.finish();
    failure_ = std::move(other.failure_);
    other.failure_.clear();
  }
  return *this;
}

RestartCommit::~RestartCommit() { finish(); }

void RestartCommit::start(std::function<std::string()> work) {
  finish();
  thread_ = std::thread([this, work = std::move(work)] { failure_ = work(); });
}

std::string RestartCommit::finish() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(failure_, std::string());
}

}  // namespace kolv
