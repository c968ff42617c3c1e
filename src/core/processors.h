#pragma once
// The processors a thread may run on, and how near each is to the one it runs on: the time
// a cache line takes to go from one to the other. On a processor built of several chiplets,
// each with its own last-level cache, or in a virtual machine whose processors its host
// spreads over such chiplets, two threads on one chiplet hand each other cache lines in
// about half the time of two on different ones, and the threads of a time step share the
// lines of the molecules they move and collide. On a 15-processor virtual machine the
// default example's two threads took 8 to 13 % more processor time per move than one
// thread on near processors (a line took 0.12 to 0.14 microseconds one way on average),
// and 23 to 32 % more on far ones (0.26 to 0.30).
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kolv {

// The processors the calling thread may run on, in rising order; empty when the system
// does not say.
std::vector<int32_t> usable_processors();

// The processors the process could use when it started (before a thread team kept its
// caller on one): what the threads of background work may use.
const std::vector<int32_t>& startup_processors();

// The processor the calling thread runs on now; -1 when the system does not say.
int32_t current_processor();

// The other hardware threads of the core of processor p (they share its arithmetic
// units, so two busy threads on them run at little more than one's speed), in rising
// order; empty when the system does not say.
std::vector<int32_t> core_siblings(int32_t p);

// The processors of a list as the system writes them ("0-3,8,10-11"); empty when the text
// is not such a list.
std::vector<int32_t> parse_processor_list(const std::string& text);

// The one-way time, in nanoseconds, of a cache line between the calling thread and a
// thread on each of `others`: the least of a few short batches of round trips, so that a
// batch the system interrupts does not count. Infinite for a processor that could not be
// measured within a millisecond (a busy one, say). The calling thread should stay on
// its processor meanwhile (see current_processor).
std::vector<double> line_times(const std::vector<int32_t>& others);

// The processors, of `others` with their line times, for the `members` - 1 members of a
// team other than the calling thread: the members - 1 nearest, and every other within a
// quarter more than the farthest of those, in rising order. Empty unless the rest are
// clearly farther (half as far again as the farthest chosen), and so when fewer than
// members - 1 could be measured.
std::vector<int32_t> near_processors(const std::vector<int32_t>& others, const std::vector<double>& times,
                                     int32_t members);

// A hint to the core that this thread waits in a loop (it yields the core's resources to
// the other hardware thread, and saves power).
inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#else
  std::this_thread::yield();
#endif
}

// Lets `thread` (a native handle, of a std::thread or of pthread_self) run on
// `processors` only; false when the system refuses.
bool restrict_to(std::thread::native_handle_type thread, const std::vector<int32_t>& processors);

}  // namespace kolv
