#pragma once
// What the flowfield and surface displays share: the tick steps of an axis, the ticks
// inside a range, the labels placed by their lower-left corner, and the colours of the
// chosen background.
#include <cmath>
#include <cstdint>
#include <string>

#include "results/display_state.h"
#include "ui/toolkit/canvas.h"

namespace kolv {

class Toolkit;

// The tick steps of an axis spanning `range`: major and minor steps in units of
// 10^exponent. The range is scaled by powers of ten into [1, 10] (m), and m below
// 1.79 gives 0.2 and 0.05, below 2.39 0.4 and 0.1, below 4.49 0.5 and 0.1, below
// 5.99 1.0 and 0.2, otherwise 2.0 and 0.5. Only for a range above 1e-10.
struct TickSteps {
  float major = 0, minor = 0;
  int32_t exponent = 0;
};
TickSteps tick_steps(float range);

// Calls tick(k, k * step) for every integer k with lo <= k * step <= hi.
template <class F>
void for_each_tick(double step, double lo, double hi, F&& tick) {
  if (!(step > 0.0)) return;
  const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
  // Far more ticks than an axis can show means a range no picture can resolve.
  if (!(last - first < 1000.0)) return;
  for (double k = first; k <= last; k += 1.0) tick(k, k * step);
}

// A text with its lower-left corner at a window position, as the displays place
// their titles, units and tick labels.
void display_text(Canvas& cv, int wx, int wy, const std::string& s);

// Palette colours of the chosen background ("Black" or "White") and of what is drawn
// on it (white on black, black on white); text colours likewise.
int background_colour(const DisplayState& d);
int foreground_colour(const DisplayState& d);
void set_display_text_colours(Canvas& cv, const DisplayState& d);

// A temperature in the unit system shown: kelvin, degrees Fahrenheit (T x 1.8 - 459.4)
// or the ratio to the stream temperature. A temperature of 0 K is no temperature (the
// sample held no energy of that kind, such as vibration in a cold gas): NaN in every
// unit system, which the displays leave unplotted and the point query blank.
float shown_temperature(float kelvin, Units units, float stream_temperature);

// "Percent of Oxygen", "Percent of Nitrogen", "Percent of Atomic Oxygen", "Percent of
// Atomic Nitrogen", "Percent of Nitric Oxide" for species 1 to 5 of air; "Percent of
// Species N" beyond.
std::string species_percent_title(int32_t species);

// After a log scale fell back to linear: the selector panel (whichever layout's is
// loaded) shows "Linear" again.
void show_linear_scale(Toolkit& ui, int32_t small_panel, int32_t large_panel, int32_t linear_button);

}  // namespace kolv
