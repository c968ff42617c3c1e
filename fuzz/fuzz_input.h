#pragma once
// Shared by the fuzzing targets: each input is written to a file of a private folder
// and read by the program's own reader from there. A FatalError is the reader's
// answer to a bad file; anything else (a crash, a sanitizer report, another
// exception, a hang) is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kolv::fuzz {

// The private folder of this fuzzing process, entered once.
inline const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kolv_fuzz_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

inline void write_file(const std::string& name, const uint8_t* data, size_t size) {
  folder();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace kolv::fuzz
