#include "case/options.h"

#include <cmath>

#include "core/errors.h"
#include "core/textio.h"

namespace kolv {

bool read_options(Options& opt, const std::string& path) {
  try {
    TextReader in(path);
    in.begin("the five program options");
    Options o;
    o.UNIT_SYSTEM = in.get_int();
    o.OXYGEN_PERCENT = in.get_real();
    o.NITROGEN_PERCENT = in.get_real();
    o.ATOMIC_OXYGEN_PERCENT = in.get_real();
    o.CELL_HEIGHT_REDUCTION = in.get_int();
    opt = o;
    return true;
  } catch (const FatalError&) {
    return false;
  }
}

bool write_options(const Options& opt, const std::string& path) {
  TextWriter w;
  w.put_int(opt.UNIT_SYSTEM);
  w.put_real(opt.OXYGEN_PERCENT);
  w.put_real(opt.NITROGEN_PERCENT);
  w.put_real(opt.ATOMIC_OXYGEN_PERCENT);
  w.put_int(opt.CELL_HEIGHT_REDUCTION);
  w.end_record();
  return w.save(path);
}

void load_options(Options& opt, const std::string& path) {
  if (read_options(opt, path)) return;
  opt = Options();
  write_options(opt, path);
}

bool options_are_standard(const Options& o) {
  return o.UNIT_SYSTEM == 1 && o.OXYGEN_PERCENT >= 19.999f && o.OXYGEN_PERCENT <= 20.001f &&
         o.NITROGEN_PERCENT >= 79.999f && o.NITROGEN_PERCENT <= 80.001f && o.ATOMIC_OXYGEN_PERCENT <= 0.001f &&
         o.CELL_HEIGHT_REDUCTION == 1;
}

int clamp_reduction_factor(int factor) { return (factor > 20 || factor < 1) ? 20 : factor; }

bool percentages_valid(float oxygen, float nitrogen, float atomic_oxygen) {
  return std::fabs(oxygen + nitrogen + atomic_oxygen - 100.0f) < 0.001f;
}

}  // namespace kolv
