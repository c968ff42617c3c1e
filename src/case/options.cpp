/*
 * Five program settings are read from a small text file, checked one by one and written back in
 * the same order. load_options is the forgiving way in: it turns a failed read into the standard
 * values and a message, whereas read_options throws. keep_options later creates the file if there
 * is none.
 */
#include "case/options.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/textio.h"

namespace kolv {

Options read_options(const std::string& path) {
  TextReader in(path);
  Options o;
  in.begin("the unit system from 1 to 3");
  const int32_t units = in.get_int();
  if (units < 1 || units > 3) in.reject("the unit system from 1 to 3 (found " + std::to_string(units) + ")");
  o.UNIT_SYSTEM = static_cast<Units>(units);
  float* percent[3] = {&o.OXYGEN_PERCENT, &o.NITROGEN_PERCENT, &o.ATOMIC_OXYGEN_PERCENT};
  const char* const names[3] = {"O2", "N2", "atomic O"};
  for (int i = 0; i < 3; ++i) {
    *percent[i] = in.get_real();
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(*percent[i] >= 0.0f && *percent[i] <= 100.0f))
      in.reject(std::string("the percentage of ") + names[i] + " from 0 to 100 (found " + short_real(*percent[i]) + ")");
  }
  // The file holds six significant digits of percentages that totalled 100 within 0.001.
  const float sum = o.OXYGEN_PERCENT + o.NITROGEN_PERCENT + o.ATOMIC_OXYGEN_PERCENT;
  // Wider than the 0.001 of percentages_valid: a stored total of 99.995 is accepted here but would
  // fail there.
  if (std::fabs(sum - 100.0f) > 0.01f)
    in.reject("percentages of O2, N2 and atomic O that total 100 (found " + short_real(o.OXYGEN_PERCENT) + " + " +
              short_real(o.NITROGEN_PERCENT) + " + " + short_real(o.ATOMIC_OXYGEN_PERCENT) + " = " + short_real(sum) +
              ")");
  o.CELL_HEIGHT_REDUCTION = in.get_int();
  if (o.CELL_HEIGHT_REDUCTION < 1 || o.CELL_HEIGHT_REDUCTION > 20)
    in.reject("the surface cell height reduction factor from 1 to 20 (found " +
              std::to_string(o.CELL_HEIGHT_REDUCTION) + ")");
  in.finish();
  return o;
}

// The order must match the reads in read_options, since the values carry no names.
bool write_options(const Options& opt, const std::string& path) {
  TextWriter w;
  w.put_int(code_of(opt.UNIT_SYSTEM));
  w.put_real(opt.OXYGEN_PERCENT);
  w.put_real(opt.NITROGEN_PERCENT);
  w.put_real(opt.ATOMIC_OXYGEN_PERCENT);
  w.put_int(opt.CELL_HEIGHT_REDUCTION);
  w.end_record();
  return w.save(path);
}

std::string load_options(Options& opt, const std::string& path) {
  opt = Options();
  if (::access(path.c_str(), F_OK) != 0) return "";
  try {
    // If read_options throws, this assignment never happens and opt still holds the standard
    // values set above.
    opt = read_options(path);
    opt.FROM_FILE = true;
    return "";
  } catch (const FatalError& e) {
    const std::string kept = path + ".BAD";
    // The rename comes before the write, so the rejected file cannot be overwritten; if it fails,
    // nothing is written.
    if (std::rename(path.c_str(), kept.c_str()) != 0)
      return std::string(e.what()) + ". The standard options are used for this run; " + path + " is left as it is.";
    write_options(opt, path);
    return std::string(e.what()) + ". The file is kept as " + kept + "; the standard options are used and written to " +
           path + ".";
  }
}

void keep_options(const Options& opt, const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) write_options(opt, path);
}

// The standard stream is 20 % O2, 80 % N2 and no atomic O, compared with a margin for rounding.
bool options_are_standard(const Options& o) {
  return o.UNIT_SYSTEM == Units::SI && o.OXYGEN_PERCENT >= 19.999f && o.OXYGEN_PERCENT <= 20.001f &&
         o.NITROGEN_PERCENT >= 79.999f && o.NITROGEN_PERCENT <= 80.001f && o.ATOMIC_OXYGEN_PERCENT <= 0.001f &&
         o.CELL_HEIGHT_REDUCTION == 1;
}

// Zero goes to 20, not to the nearer bound 1; read_options refuses such a value instead.
int clamp_reduction_factor(int factor) { return (factor > 20 || factor < 1) ? 20 : factor; }

bool percentages_valid(float oxygen, float nitrogen, float atomic_oxygen) {
  return std::fabs(oxygen + nitrogen + atomic_oxygen - 100.0f) < 0.001f;
}

}  // namespace kolv
