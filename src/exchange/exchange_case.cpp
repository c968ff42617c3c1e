#include "exchange/exchange_case.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "case/case_data.h"
#include "case/conversion.h"
#include "case/options.h"
#include "core/errors.h"
#include "engine/initialisation.h"
#include "geometry/cell_structure.h"
#include "results/results_set_up.h"

namespace kolv {

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FatalError(path + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder of its own under /tmp for the files the set-up writes (the general data and
// its summary), removed with them when the set-up ends in whatever way.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char name[] = "/tmp/kolv-exchange-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw FatalError("cannot make a scratch folder under /tmp");
    path = name;
  }
  ~ScratchFolder() {
    std::remove((path + "/VESKD.DAT").c_str());
    std::remove((path + "/VESKD.TXT").c_str());
    ::rmdir(path.c_str());
  }
};

// The options of the case folder: its KOLV.CFG, or the standard ones when it has none.
Options case_options(const std::string& case_dir) {
  const std::string path = case_dir + "/" + OPTIONS_FILE;
  if (::access(path.c_str(), F_OK) != 0) return Options();
  Options opt = read_options(path);
  opt.FROM_FILE = true;
  return opt;
}

}  // namespace

std::string read_exchange_case(ResultsLevel& s, const std::string& case_dir, const std::string& general_data) {
  s.opt = case_options(case_dir);
  ScratchFolder scratch;
  const std::string general = general_data.empty() ? scratch.path + "/VESKD.DAT" : general_data;
  if (general_data.empty()) convert_case_data(s, case_dir + "/KOLV.DAT", general);
  read_case_data(s, general, scratch.path + "/VESKD.TXT");
  return file_text(general);
}

void set_up_exchange_flow(ResultsLevel& s) {
  set_up_geometry(s);
  INITIALISE_FLOW(s);
  START_RESULTS(s);
}

}  // namespace kolv
