/*
 * Writes the progress of a set-up at fixed rows of the main window and paints the cell structure
 * by looking up the cell under each point of a raster. The reporting methods draw on the toolkit's
 * canvas and then refresh, so each report appears before the next stage of work begins. Rows 2400
 * and 2700 are shared: the phase title and wait message stand there first, and the flow volume and
 * molecule count later take their places.
 */
#include "ui/dialogs/set_up_report.h"

#include <string>

#include "core/textio.h"
#include "geometry/cell_location.h"
#include "ui/displays/flowfield_display.h"

namespace kolv {

int text_then_gap(Canvas& c, int x, int y, const std::string& text) {
  c.text(x, y, text);
  return x + c.text_width(text) + 150;
}

const char* gas_model_text(int32_t option) {
  switch (option) {
    case 1:
      return "A two-species ideal gas model is employed";
    case 7:
      return "A three-species ideal gas model is employed";
    case 6:
      return "A three-species gas with vibration is employed";
    // Options 2 to 5, and any value outside 1 to 7, also end here.
    default:
      return "A five-species real gas model is employed";
  }
}

void ToolkitReporter::molecule_allowance(const CaseReport& r) {
  Canvas& c = ui_.canvas();
  int x = text_then_gap(c, 100, 300, "Maximum number of molecules is set to");
  c.text(x, 300, format_fortran(r.max_molecules, "(I10)"));
  c.text(100, 600, "(Program can extend this number if memory is available.)");
  ui_.refresh();
}

void ToolkitReporter::case_decisions(const CaseReport& r) {
  Canvas& c = ui_.canvas();
  c.text(100, 900, format_fortran(r.nx, "(I8)"));
  c.text(700, 900, format_fortran(r.ny, "(I8)"));
  c.text(1300, 900, "  divisions in the x, y directions");
  const std::string steady = "Steady flow provisionally set to";
  int x = text_then_gap(c, 100, 1500, steady);
  c.text(x, 1500, format_fortran(r.steady_time, "(G13.6)"));
  // The unit is placed from the label's width, not the number's: the number starts 250 past that
  // width and the unit 1600 past it, leaving 1350 units for the digits.
  c.text(100 + c.text_width(steady) + 1500, 1500, "seconds");
  c.text(100, 1800, "(Program may reset this time)");
  c.text(100, 2100, gas_model_text(r.gas_option));
  ui_.refresh();
}

void ToolkitReporter::set_up_phase(const std::string& title) {
  Canvas& c = ui_.canvas();
  c.text(100, 2400, title);
  c.text(100, 2700, "Please wait.........");
  ui_.refresh();
}

void ToolkitReporter::flow_volume(float total) {
  Canvas& c = ui_.canvas();
  const bool us = s_.opt.UNIT_SYSTEM == Units::US;
  const std::string label = "The total flow volume is";
  const int w = c.text_width(label);
  // Blank the message line (the left half of the window, where the set-up messages go).
  c.clear_window(0, 2400, 5000, 2400 + c.text_height());
  c.text(100, 2400, label);
  // The total arrives in cubic metres; 0.02831685 is one cubic foot in cubic metres, so a total of
  // 1 shows as about 35.31 cubic feet.
  c.text(w + 150, 2400, format_fortran(us ? total / 0.02831685f : total, "(G13.6)"));
  c.text(w + 1200, 2400, us ? "cubic feet" : "cubic metres");
  ui_.refresh();
}

void ToolkitReporter::cell_structure(const std::vector<uint8_t>& colour) {
  SHOW_CELL_STRUCTURE(s_, ui_.canvas(), colour);
  ui_.refresh();
}

void ToolkitReporter::initial_molecules(int32_t count) {
  Canvas& c = ui_.canvas();
  const std::string label = "Initial number of molecules";
  c.text(100, 2700, label);
  c.text(150 + c.text_width(label), 2700, format_fortran(count, "(I10)"));
  ui_.refresh();
}

void SHOW_CELL_STRUCTURE(const ResultsLevel& s, Canvas& cv, const std::vector<uint8_t>& colour) {
  const CaseParams& c = s.cas;
  const float w = c.XMAX - c.XMIN, h = c.YMAX - c.YMIN;
  // The place and shape of the flowfield display's upper-half plot.
  const PlotBounds b = flow_plot_bounds(c, 1);
  cv.set_area(0.5f, 0.1f, 1.0f, 0.6f);
  cv.set_user_range(b.left, b.bottom, b.right, b.top);
  std::string title = "      Cell Structure";
  title.resize(62, ' ');
  cv.text(6800, 9300, title + ".");
  for (int32_t p = 1; p <= 480; ++p) {
    // Samples lie at the middle of 480 equal strips, so none falls on the region's edge: with w =
    // 4.8 the first is 0.005 inside XMIN.
    const float x = c.XMIN + (static_cast<float>(p) - 0.5f) * w / 480.0f;
    for (int32_t q = 1; q <= 480; ++q) {
      const float y = c.YMIN + (static_cast<float>(q) - 0.5f) * h / 480.0f;
      int32_t n = 0;
      FIND_CELL(s, n, x, y);
      // Cell numbers start at 1 and index the colours directly, so the vector needs one entry more
      // than the highest cell number.
      cv.select_colour(n < 1 ? 223 : colour[static_cast<size_t>(n)]);
      cv.point(x, y);
    }
  }
}

}  // namespace kolv
