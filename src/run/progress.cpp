/*
 * Turns the counters and clocks of a running State into a progress line and writes it to a stream.
 * The constructor records the output count, flow time, CPU time and wall time at the start, and
 * progress is measured from these. step() decides whether a line is due and line() composes it,
 * using fraction_done() to extrapolate the time left. finish() belongs after the last step().
 */
#include "run/progress.h"

#include <ctime>

namespace kolv {

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

namespace {

// "42 s", "12 min 05 s", "3 h 07 min".
std::string duration_text(double seconds) {
  // Rounding to whole seconds comes first so that the parts agree: 725 s gives "12 min 05 s".
  // Minutes run up to 99, and from 6000 s the text is in hours.
  const long s = static_cast<long>(seconds + 0.5);
  char buf[48];
  if (s < 100)
    std::snprintf(buf, sizeof buf, "%ld s", s);
  else if (s < 6000)
    std::snprintf(buf, sizeof buf, "%ld min %02ld s", s / 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld h %02ld min", s / 3600, (s / 60) % 60);
  return buf;
}

}  // namespace

ProgressReport::ProgressReport(Progress mode, const State& s, int64_t max_steps, int32_t max_outputs,
                               std::FILE* out)
    : mode_(mode),
      out_(out),
      max_steps_(max_steps),
      max_outputs_(max_outputs),
      outputs_at_start_(s.count.OUTPUT_COUNT),
      flow_time_at_start_(s.clock.FLOW_TIME),
      cpu_at_start_(process_cpu_seconds()),
      wall_start_(std::chrono::steady_clock::now()),
      last_live_(wall_start_) {}

// With both bounds set the larger fraction counts, since the run ends at whichever bound is
// reached first.
double ProgressReport::fraction_done(const State& s, int64_t steps) const {
  double f = 0;
  if (max_steps_ > 0) f = static_cast<double>(steps) / static_cast<double>(max_steps_);
  if (max_outputs_ > 0) {
    // The run ends at the output that completes the count; its flow time is known.
    const int32_t left = outputs_at_start_ + max_outputs_ - s.count.OUTPUT_COUNT;
    // The next output is one of those left, so left - 1 periods follow it: next output at 3,
    // period 1 and 4 left give an end of 6. From a start at 2, flow time 3 is then 1/4 done.
    const double end = s.clock.NEXT_OUTPUT_TIME + (left - 1) * static_cast<double>(s.clock.OUTPUT_PERIOD);
    const double span = end - flow_time_at_start_;
    const double g = left <= 0 ? 1.0 : span > 0 ? (s.clock.FLOW_TIME - flow_time_at_start_) / span : 0.0;
    if (g > f) f = g;
  }
  return f > 1 ? 1 : f;
}

std::string ProgressReport::line(const State& s, int64_t steps, double cpu_seconds, double wall_seconds) const {
  char buf[256];
  std::string text = "output " + std::to_string(s.count.OUTPUT_COUNT);
  if (max_outputs_ >= 0) text += "/" + std::to_string(outputs_at_start_ + max_outputs_);
  if (max_steps_ >= 0) text += ", step " + std::to_string(steps) + "/" + std::to_string(max_steps_);
  std::snprintf(buf, sizeof buf, ": flow time %.5g s, %d molecules, %d samples, %.1f s CPU",
                static_cast<double>(s.clock.FLOW_TIME), s.count.MOLECULE_COUNT, s.res.OUTPUT_SAMPLE_COUNT,
                cpu_seconds);
  text += buf;
  const double f = fraction_done(s, steps);
  // Assumes the average pace so far: 30 s at f = 0.25 leaves 30 * 0.75 / 0.25 = 90 s. At f = 0 the
  // division has no meaning, so nothing is added.
  if (f > 0 && f < 1) text += ", about " + duration_text(wall_seconds * (1 - f) / f) + " left";
  return text;
}

void ProgressReport::step(const State& s, int64_t steps, bool output_made) {
  if (mode_ == Progress::None) return;
  const auto now = std::chrono::steady_clock::now();
  // Between outputs only the live line is rewritten, and not until a second after the last write.
  if (!output_made && (mode_ == Progress::Lines || now - last_live_ < std::chrono::seconds(1))) return;
  last_live_ = now;
  const double wall = std::chrono::duration<double>(now - wall_start_).count();
  const std::string text = line(s, steps, process_cpu_seconds() - cpu_at_start_, wall);
  if (mode_ == Progress::Live) {
    // Back to the start of the line, the new text, and the rest of the old one erased.
    std::fprintf(out_, "\r%s\033[K", text.c_str());
    live_line_open_ = true;
  } else {
    std::fprintf(out_, "%s\n", text.c_str());
  }
  std::fflush(out_);
}

void ProgressReport::finish() {
  if (live_line_open_) std::fputc('\n', out_);
  live_line_open_ = false;
  std::fflush(out_);
}

}  // namespace kolv
