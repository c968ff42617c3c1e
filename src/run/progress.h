#pragma once
// Progress of a run without a display, on standard error: at every output the output
// number (of the total when the run is bounded), the flow time, the molecule count, the
// samples in the result, the CPU time so far and, for a bounded run, the time left. On a
// terminal one line rewritten in place (also once a second between outputs); otherwise
// one plain line per output, so that a log file stays readable.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "run/state.h"

namespace kolv {

enum class Progress { None, Lines, Live };

class ProgressReport {
 public:
  // max_steps, max_outputs: the bounds of this execution (-1: none).
  ProgressReport(Progress mode, const State& s, int64_t max_steps, int32_t max_outputs, std::FILE* out = stderr);
  // After every step; writes when an output was made, and in live mode once a second.
  void step(const State& s, int64_t steps, bool output_made);
  // Ends the live line so that what follows starts on a line of its own.
  void finish();

  // The text of the line (no line end): exposed for the tests.
  std::string line(const State& s, int64_t steps, double cpu_seconds, double wall_seconds) const;

 private:
  // Fraction of the bounded run done, 0 when the run has no bound.
  double fraction_done(const State& s, int64_t steps) const;

  Progress mode_;
  std::FILE* out_;
  int64_t max_steps_;
  int32_t max_outputs_;
  int32_t outputs_at_start_;
  float flow_time_at_start_;
  double cpu_at_start_;
  std::chrono::steady_clock::time_point wall_start_, last_live_;
  bool live_line_open_ = false;
};

// CPU seconds of this process.
double process_cpu_seconds();

}  // namespace kolv
