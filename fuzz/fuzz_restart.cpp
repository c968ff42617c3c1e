// The restart set VESKP.RES, VESKM.RES and VESKV.RES. An input holds the three records
// (a 4-byte length before each of the first two); the harness writes each behind a
// header with its checksum, so that the fuzzer explores what the reader makes of
// contents that pass the checksum.
//
// With KOLV_FUZZ_SEED=FILE in the environment, the target first writes such an input
// for a small case set up from the cylinder example (a seed for the corpus).
#include <cstring>
#include <string>

#include "case/case_data.h"
#include "case/conversion.h"
#include "core/errors.h"
#include "core/textio.h"
#include "engine/initialisation.h"
#include "fuzz_input.h"
#include "geometry/cell_structure.h"
#include "geometry/surface_geometry.h"
#include "results/restart.h"
#include "results/results_set_up.h"

namespace {

const char* const NAMES[3] = {"VESKP.RES", "VESKM.RES", "VESKV.RES"};

std::string read_all(const std::string& path) {
  std::string all;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
  std::fclose(f);
  return all;
}

void write_restart_file(int i, const std::string& record) {
  char header[40] = {'K', 'O', 'L', 'V', 'R', 'E', 'S', 0};
  const int32_t version = kolv::RESTART_FORMAT_VERSION;
  const uint64_t stamp = 1, bytes = record.size();
  std::memcpy(header + 8, &version, 4);
  header[12] = NAMES[i][4];
  std::memcpy(header + 16, &stamp, 8);
  std::memcpy(header + 24, &bytes, 8);
  const std::string all = std::string(header, sizeof header) + record;
  kolv::fuzz::write_file(NAMES[i], reinterpret_cast<const uint8_t*>(all.data()), all.size());
  kolv::reseal_restart_file(NAMES[i]);
}

// A small case: the cylinder example with 3000 molecules in a thinner stream.
void make_seed(const std::string& path) {
  kolv::fuzz::folder();
  std::string text = read_all(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  const auto replace_line = [&](int line, const std::string& value) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    text.replace(at, text.find('\n', at) - at, value);
  };
  replace_line(6, "0.3");
  replace_line(56, "1.5e19");
  kolv::fuzz::write_file("KOLV.DAT", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  kolv::ResultsLevel s;
  kolv::convert_case_data(s, "KOLV.DAT", "VESKD.DAT");
  kolv::read_case_data(s, "VESKD.DAT", "VESKD.TXT");
  kolv::SET_SURFACE_GEOMETRY(s);
  kolv::SET_GROUPS_AND_LEVELS(s);
  kolv::SET_CELL_STRUCTURE(s);
  kolv::INITIALISE_FLOW(s);
  kolv::START_RESULTS(s);
  kolv::RESTART_WRITE(s);
  kolv::finish_restart_write(s);
  std::string seed;
  for (int i = 0; i < 3; ++i) {
    const std::string record = read_all(NAMES[i]).substr(40);
    const uint32_t n = static_cast<uint32_t>(record.size());
    if (i < 2) seed.append(reinterpret_cast<const char*>(&n), 4);
    seed += record;
  }
  if (!kolv::save_file_atomically(path, seed)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seed = std::getenv("KOLV_FUZZ_SEED")) make_seed(seed);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  std::string records[3];
  for (int i = 0; i < 2; ++i) {
    uint32_t n = 0;
    if (in.size() < 4) return 0;
    std::memcpy(&n, in.data(), 4);
    if (n > in.size() - 4) return 0;
    records[i] = in.substr(4, n);
    in.erase(0, 4 + static_cast<size_t>(n));
  }
  records[2] = in;
  try {
    for (int i = 0; i < 3; ++i) write_restart_file(i, records[i]);
    kolv::ResultsLevel s;
    kolv::RESTART_READ(s);
  } catch (const kolv::FatalError&) {
  }
  return 0;
}
