#pragma once
// The default example case (examples/cylinder) set up at zero time, for the benchmarks,
// which run from the repository root; its data files go to a folder of the temporary
// directory named `folder`.
#include <filesystem>
#include <memory>
#include <string>

#include "case/case_data.h"
#include "case/conversion.h"
#include "core/state.h"
#include "engine/initialisation.h"
#include "geometry/cell_structure.h"

namespace kolv {

inline std::unique_ptr<State> default_example_case(const std::string& folder) {
  auto s = std::make_unique<State>();
  const std::string dir = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::create_directories(dir);
  convert_case_data(*s, "examples/cylinder/KOLV.DAT", dir + "/VESKD.DAT");
  read_case_data(*s, dir + "/VESKD.DAT", dir + "/VESKD.TXT");
  set_up_geometry(*s);
  INITIALISE_FLOW(*s);
  return s;
}

}  // namespace kolv
