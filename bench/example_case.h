#pragma once
// The default example case (examples/cylinder) set up at zero time, for the benchmarks,
// which run from the repository root; its data files go to a folder of the temporary
// directory named `folder`. The megabytes and the flow type (0 plane, 1 axially
// symmetric) of its KOLV.DAT may be replaced, as lines of the file.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "case/case_data.h"
#include "case/conversion.h"
#include "run/state.h"
#include "engine/initialisation.h"
#include "geometry/cell_structure.h"

namespace kolv {

inline std::string example_data(const std::string& dir, const char* megabytes, const char* flow_type) {
  std::ifstream in("examples/cylinder/KOLV.DAT");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    if (lines[k].find("The number of Megabytes") != std::string::npos) lines[k + 1] = megabytes;
    if (lines[k].find("0 for plane flow, 1 for axi-symmetric") != std::string::npos) lines[k - 1] = flow_type;
  }
  const std::string path = dir + "/KOLV.DAT";
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << '\n';
  return path;
}

inline std::unique_ptr<State> default_example_case(const std::string& folder,
                                                   const char* megabytes = "    10.0000",
                                                   const char* flow_type = "           0") {
  auto s = std::make_unique<State>();
  const std::string dir = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::create_directories(dir);
  convert_case_data(*s, example_data(dir, megabytes, flow_type), dir + "/VESKD.DAT");
  read_case_data(*s, dir + "/VESKD.DAT", dir + "/VESKD.TXT");
  set_up_geometry(*s);
  INITIALISE_FLOW(*s);
  return s;
}

}  // namespace kolv
