/*
 * Turns axis ranges, temperatures and the background choice into what the displays draw. The
 * functions keep no state: each result follows from the arguments, so the displays can call them
 * in any order.
 */
#include "ui/displays/display_axes.h"

#include <limits>

#include "ui/toolkit/toolkit.h"

namespace kolv {

TickSteps tick_steps(float range) {
  // Written as a negation so that a NaN range also returns here.
  if (!(range > 1e-10f)) return {};  // no steps: no ticks
  float m = range;
  int32_t e = 0;
  if (range < 1.0f) {
    while (m < 1.0f) {
      m *= 10.0f;
      e -= 1;
    }
  }
  if (range > 10.0f) {
    while (m > 10.0f) {
      m *= 0.1f;
      e += 1;
    }
  }
  // A range of 250 becomes m = 2.5 with e = 2, giving major steps of 50 and minor steps of 10;
  // 0.03 becomes 3 with e = -2, giving 0.005 and 0.001.
  if (m < 1.79f) return {0.2f, 0.05f, e};
  if (m < 2.39f) return {0.4f, 0.1f, e};
  if (m < 4.49f) return {0.5f, 0.1f, e};
  if (m < 5.99f) return {1.0f, 0.2f, e};
  return {2.0f, 0.5f, e};
}

// Window y grows downwards, so subtracting the text height raises the text above wy.
void display_text(Canvas& cv, int wx, int wy, const std::string& s) { cv.text(wx, wy - cv.text_height(), s); }

int background_colour(const DisplayState& d) { return d.BACKGROUND.cur == 2 ? 255 : 0; }
int foreground_colour(const DisplayState& d) { return d.BACKGROUND.cur == 2 ? 0 : 255; }

void set_display_text_colours(Canvas& cv, const DisplayState& d) {
  if (d.BACKGROUND.cur == 2) cv.set_text_colours(0, 15);
  else cv.set_text_colours(15, 0);
}

float shown_temperature(float kelvin, Units units, float stream_temperature) {
  if (kelvin == 0.0f) return std::numeric_limits<float>::quiet_NaN();
  if (units == Units::US) return kelvin * 1.8f - 459.4f;
  if (units == Units::NonDimensional) return kelvin / stream_temperature;
  return kelvin;
}

std::string species_percent_title(int32_t species) {
  static const char* const AIR[] = {"Oxygen", "Nitrogen", "Atomic Oxygen", "Atomic Nitrogen", "Nitric Oxide"};
  if (species >= 1 && species <= 5) return std::string("Percent of ") + AIR[species - 1];
  return "Percent of Species " + std::to_string(species);
}

void show_linear_scale(Toolkit& ui, int32_t small_panel, int32_t large_panel, int32_t linear_button) {
  for (int32_t panel : {small_panel, large_panel})
    if (Dialog* d = ui.find_dialog(panel)) d->set_radio(linear_button);
}

}  // namespace kolv
