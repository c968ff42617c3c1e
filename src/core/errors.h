#pragma once
// The one way the program stops on an error: a FatalError carries the exact line the
// user sees. main() prints it to standard error and exits with status 1.
#include <stdexcept>
#include <string>

namespace kolv {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& line) : std::runtime_error(line) {}
};

// "PROGRAM COULD NOT ALLOCATE <name>" and its DEALLOCATE / REALLOCATE forms.
[[noreturn]] void fail_allocation(const std::string& verb, const std::string& container);

// A bad input file: names the file, the line and what was expected there.
[[noreturn]] void fail_input(const std::string& file, int line, const std::string& expected);

// The exit statuses of the program.
constexpr int EXIT_DONE = 0;          // the run ended as asked (or the user closed it)
constexpr int EXIT_FAILED = 1;        // a fatal error, its message on standard error
constexpr int EXIT_USAGE = 2;         // wrong usage, or no display for the window
constexpr int EXIT_INTERRUPTED = 3;   // stopped by SIGTERM or SIGINT; the last restart set is kept
constexpr int EXIT_DISPLAY_LOST = 4;  // the window's display went away; the last restart set is kept

// The orderly end of a run asked for by the user (close request, or an answer that
// declines to go on). It is not an error: main() exits with status 0.
class RunEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "run ended"; }
};

}  // namespace kolv
