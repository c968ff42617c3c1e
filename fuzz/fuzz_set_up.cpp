// KOLV.DAT through the conversion and the whole set-up: VESKD.DAT read back, the
// surfaces, the cells and the molecules of the initial flow. libFuzzer's limits on the
// time (-timeout) and the memory (-rss_limit_mb) of one input make a set-up that runs
// too long or takes too much memory a fault. The set-up's work grows with the memory
// asked for and the grid made from it, so cases beyond MAX_MEGABYTES or MAX_GRID_CELLS
// are left to the hostile campaign, which runs the release build on the examples'
// sizes; the seed (fuzz/seeds/set_up) is the cylinder example with 0.1 megabytes and
// a thinner stream, a grid of 12 x 5 cells.
#include "case/case_data.h"
#include "case/conversion.h"
#include "core/errors.h"
#include "engine/engine_state.h"
#include "engine/initialisation.h"
#include "fuzz_input.h"
#include "geometry/cell_structure.h"

namespace {
constexpr float MAX_MEGABYTES = 1.0f;
constexpr int32_t MAX_GRID_CELLS = 150;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kolv::fuzz::write_file("KOLV.DAT", data, size);
  try {
    if (!(kolv::read_case_input("KOLV.DAT").megabytes <= MAX_MEGABYTES)) return 0;
    kolv::EngineLevel s;
    kolv::convert_case_data(s, "KOLV.DAT", "VESKD.DAT");
    kolv::read_case_data(s, "VESKD.DAT", "VESKD.TXT");
    if (static_cast<int64_t>(s.cas.X_DIVISIONS) * s.cas.Y_DIVISIONS > MAX_GRID_CELLS) return 0;
    kolv::set_up_geometry(s);
    kolv::INITIALISE_FLOW(s);
  } catch (const kolv::FatalError&) {
  }
  return 0;
}
