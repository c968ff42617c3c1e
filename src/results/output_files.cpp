#include "results/output_files.h"

#include <unistd.h>

#include <cstdio>

#include "core/errors.h"

namespace kolv {

std::string output_number_text(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(n));
  return buf;
}

std::string surface_file_name(int32_t steady_sampling, int32_t output_count, const char* extension) {
  return (steady_sampling == 1 ? std::string("VESKSU") : "AS" + output_number_text(output_count)) + extension;
}

std::string flowfield_file_name(int32_t steady_sampling, int32_t output_count, const char* extension) {
  return (steady_sampling == 1 ? std::string("VESKFF") : "AF" + output_number_text(output_count)) + extension;
}

namespace {

// The text under a temporary name, then renamed into place, so that a viewer never
// sees half a file. No flush to the disk: the file is rewritten at every output.
bool replace_file(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace

void write_output_file(const std::string& path, const std::string& text) {
  // Another program (a viewer) may hold the file: retry for about two seconds.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (replace_file(path, text)) return;
    usleep(200000);
  }
  throw FatalError("KOLV could not write the output file " + path +
                   " (is the folder writable and is there room on the disk?)");
}

void write_output_files(const OutputFiles& files) {
  for (const OutputFile& f : files) write_output_file(f.path, f.text);
}

}  // namespace kolv
