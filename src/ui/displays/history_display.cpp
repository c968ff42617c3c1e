#include "ui/displays/history_display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/textio.h"
#include "ui/displays/display_axes.h"

namespace kolv {

namespace {

constexpr int32_t RING = 200;

// An entry whose count is not above 0.5 holds no sample yet.
bool filled(const Array2<float>& h, int32_t k) { return h(2, k) > 0.5f; }

// A count as the label shows it, rounded to the nearest integer, in 10 characters.
std::string count_text(float n) {
  return format_fortran(std::floor(static_cast<double>(n) + 0.5), "(I10)");
}

}  // namespace

void history_display(const ResultsLevel& s, Canvas& cv) {
  const Array2<float>& h = s.eng.HISTORY;
  const bool small = s.display.SCREEN_CLASS == 800;
  if (small) {
    cv.set_area(0.5f, 0.8f, 0.765f, 1.0f);
    cv.set_user_range(-1.0f, -20.0f, 101.0f, 120.0f);
  } else {
    cv.set_area(0.387f, 0.768f, 0.699f, 1.0f);
    cv.set_user_range(-1.0f, -50.0f, 101.0f, 120.0f);
  }
  cv.select_colour(223);
  cv.fill_area();
  if (h.extent(1) < RING) return;  // no history before the flow is set up

  float tmin = 1e20f, tmax = -1e-20f, nmin = 1e20f, nmax = -1e20f;
  for (int32_t k = 1; k <= RING; ++k) {
    tmin = std::min(tmin, h(1, k));
    tmax = std::max(tmax, h(1, k));
    if (!filled(h, k)) continue;
    nmin = std::min(nmin, h(2, k));
    nmax = std::max(nmax, h(2, k));
  }
  const float span = tmax - tmin, spread = nmax - nmin;
  if (span > 1e-20f && spread > 1e-6f) {
    cv.select_colour(127);
    const int32_t newest = s.eng.HISTORY_NEXT > 1 ? s.eng.HISTORY_NEXT - 1 : RING;
    auto at_x = [&](int32_t k) { return 100.0f * (h(1, k) - tmin) / span; };
    auto at_y = [&](int32_t k) { return 100.0f * (h(2, k) - nmin) / spread; };
    cv.move_to(at_x(newest), at_y(newest));
    for (int32_t back = 1, k = newest; back < RING; ++back) {
      k = k > 1 ? k - 1 : RING;
      if (filled(h, k)) cv.line_to(at_x(k), at_y(k));
    }
  }

  cv.set_text_colours(15, 0);
  const std::string past = "Past", period = format_fortran(span, "(E11.3)");
  if (small) {
    display_text(cv, 5950, 1960, past);
    display_text(cv, 5950 + cv.text_width(past), 1960, period);
    display_text(cv, 7270, 1960, "sec.");
  } else {
    display_text(cv, 5000, 1960, past);
    display_text(cv, 5030 + cv.text_width(past), 1960, period);
    display_text(cv, 6200, 1960, "seconds");
    display_text(cv, 4550, 2220, "Molecule Number History");
  }
  const int x = small ? 5020 : 4000;
  if (nmax >= nmin) {
    cv.set_text_colours(12, 0);
    display_text(cv, x, 1960, count_text(nmin));
    display_text(cv, x, 230, count_text(nmax));
  }
  cv.set_text_colours(10, 0);
  display_text(cv, small ? 5900 : 5400, 230, "1 standard deviation");

  if (spread > 1e-6f) {
    // Two arrows from the middle, each half a standard deviation long on the count
    // scale; one longer than the graph stops at its edge.
    const float sd = std::sqrt((nmin + nmax) * 0.5f), bottom = small ? -20.0f : -50.0f;
    cv.select_colour(63);
    cv.arrow(50.0f, 50.0f, 50.0f, std::max(50.0f * (1.0f - sd / spread), bottom));
    cv.arrow(50.0f, 50.0f, 50.0f, std::min(50.0f * (1.0f + sd / spread), 120.0f));
  }
  cv.set_text_colours(0, 15);
}

}  // namespace kolv
